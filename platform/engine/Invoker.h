// Invoker: delayed invocations of component methods, by member pointer or by registered name.
// Due invocations run in the invocation phase of the frame, earliest first and first scheduled
// first on ties; an invocation scheduled while the phase runs waits for the next frame. They
// count scaled game time, run whether or not the component's object is active, and are
// cancelled only when the component is destroyed or by Cancel. A min-heap keeps scheduling and
// firing logarithmic. Owned by the Engine; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/engine/MethodTable.h"

namespace Platform {

class Component;

class Invoker {
public:
    // Schedules `method` on `target` at `due` (game time); `interval` > 0 repeats it.
    void Schedule(Component& target, MethodTable::Method method, double due, double interval);
    // Cancels every pending invocation of `target` (of `method` only, when given).
    void Cancel(const Component& target, MethodTable::Method method = nullptr);
    bool IsPending(const Component& target, MethodTable::Method method = nullptr) const;
    // Runs what is due at `now`.
    void Tick(double now);
    size_t Count() const { return heap_.size() - cancelled_; }
    void Clear();

private:
    struct Entry {
        double due;
        uint64_t seq;
        double interval;
        Ref<Component> target;
        MethodTable::Method method;
        bool cancelled;
    };
    static bool Later(const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
    void Push(Entry e);

    std::vector<Entry> heap_;
    size_t cancelled_ = 0;
    uint64_t nextSeq_ = 0;
};

}  // namespace Platform
