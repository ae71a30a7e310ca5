#include "platform/core/Ref.h"

#include "platform/core/Assert.h"

namespace Platform {

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
    static std::vector<Slot> slots(1);  // slot 0 is the null handle
    return slots;
}

std::vector<uint32_t>& ObjectTable::FreeList() {
    static std::vector<uint32_t> free;
    return free;
}

uint64_t& ObjectTable::Acquired() {
    static uint64_t acquired = 0;
    return acquired;
}

ObjectHandle ObjectTable::Acquire(Object* object) {
    ++Acquired();
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
        // Every slot but the null one can come back to the free list: give it room for all
        // of them now, when an object is made, so destroying one never allocates.
        if (free.capacity() < slots.capacity())
            free.reserve(slots.capacity());
    }
    slots[index].object = object;
    return {index, slots[index].generation};
}

void ObjectTable::Release(ObjectHandle handle) {
    auto& slots = Slots();
    // A handle released twice (or never handed out) would put its slot on the free list again,
    // and two objects would share it.
    if (!SD_ASSERT(handle.index > 0 && handle.index < slots.size(), "release of an unknown handle"))
        return;
    Slot& slot = slots[handle.index];
    if (!SD_ASSERT(slot.generation == handle.generation, "handle released twice"))
        return;
    slot.object = nullptr;
    // Generation 0 is never handed out, so a default Ref can never match a slot.
    if (++slot.generation == 0)
        slot.generation = 1;
    FreeList().push_back(handle.index);
}

size_t ObjectTable::LiveCount() {
    return Slots().size() - 1 - FreeList().size();
}

}  // namespace Platform
