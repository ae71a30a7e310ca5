// HandleSnapshot: handles to a list of objects taken before calling out to them (callbacks may
// add, remove or destroy anything, so the live list is not walked). Up to kInline handles live
// in the snapshot itself, so taking one in a frame allocates nothing; longer lists spill to the
// heap.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "platform/core/Ref.h"

namespace Platform {

template <class T, size_t kInline = 16>
class HandleSnapshot {
public:
    // `items` is a range of owning or raw pointers to T.
    template <class Range>
    explicit HandleSnapshot(const Range& items)
        : HandleSnapshot(std::size(items), [&](size_t i) { return &*items[i]; }) {}
    // `count` objects, the i-th from `at(i)` (a T*).
    template <class At>
    HandleSnapshot(size_t count, At at) {
        if (count <= kInline) {
            for (size_t i = 0; i < count; ++i)
                inline_[i] = Ref<T>(at(i));
            view_ = std::span<Ref<T>>(inline_.data(), count);
        } else {
            spill_.reserve(count);
            for (size_t i = 0; i < count; ++i)
                spill_.emplace_back(at(i));
            view_ = std::span<Ref<T>>(spill_);
        }
    }
    HandleSnapshot(const HandleSnapshot&) = delete;
    HandleSnapshot& operator=(const HandleSnapshot&) = delete;

    auto begin() const { return view_.begin(); }
    auto end() const { return view_.end(); }

private:
    std::array<Ref<T>, kInline> inline_;
    std::vector<Ref<T>> spill_;
    std::span<Ref<T>> view_;
};

}  // namespace Platform
