// HandleSnapshot: handles to a list of objects taken before calling out to them (callbacks may
// add, remove or destroy anything, so the live list is not walked). Up to kInline handles live
// in the snapshot itself; longer lists go on a stack of handles kept per thread and type, which
// grows to the most the snapshots alive at once have held and is reused from then on: taking a
// snapshot in a frame allocates nothing once warm.
//
// Snapshots are scoped objects (not copied, not moved, not kept), so they end in the reverse
// order they were taken and each gives its part of the stack back as it ends. A snapshot
// taken while another is walked may grow the stack; iterators read by position and hand out
// handles by value, so the walk of the outer one is not disturbed.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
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
    HandleSnapshot(size_t count, At at) : count_(count) {
        if (count <= kInline) {
            for (size_t i = 0; i < count; ++i)
                inline_[i] = Ref<T>(at(i));
        } else {
            std::vector<Ref<T>>& stack = Spill();
            offset_ = stack.size();
            for (size_t i = 0; i < count; ++i)
                stack.emplace_back(at(i));
        }
    }
    ~HandleSnapshot() {
        if (count_ > kInline)
            Spill().resize(offset_);
    }
    HandleSnapshot(const HandleSnapshot&) = delete;
    HandleSnapshot& operator=(const HandleSnapshot&) = delete;

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Ref<T>;
        using difference_type = std::ptrdiff_t;

        Iterator(const HandleSnapshot* snapshot, size_t index)
            : snapshot_(snapshot), index_(index) {}
        Ref<T> operator*() const { return snapshot_->At(index_); }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        const HandleSnapshot* snapshot_;
        size_t index_;
    };

    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, count_); }
    size_t size() const { return count_; }

private:
    Ref<T> At(size_t i) const { return count_ <= kInline ? inline_[i] : Spill()[offset_ + i]; }
    static std::vector<Ref<T>>& Spill() {
        thread_local std::vector<Ref<T>> stack;
        return stack;
    }

    std::array<Ref<T>, kInline> inline_;
    size_t count_ = 0;
    size_t offset_ = 0;
};

}  // namespace Platform
