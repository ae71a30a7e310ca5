// Snapshots of handles: long lists share a per-thread stack, and snapshots taken while another
// is walked (a callback refreshing a child's hierarchy) grow it under the outer walk.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/HandleSnapshot.h"

namespace {

using Platform::HandleSnapshot;
using Platform::Object;
using Platform::Ref;

std::vector<std::unique_ptr<Object>> Make(size_t n) {
    std::vector<std::unique_ptr<Object>> objects;
    for (size_t i = 0; i < n; ++i)
        objects.push_back(std::make_unique<Object>());
    return objects;
}

TEST(HandleSnapshot, NestedSnapshotsOfEverySizeKeepTheOuterWalkInOrder) {
    for (size_t outerCount : {size_t(3), size_t(16), size_t(17), size_t(40)}) {
        auto outer = Make(outerCount);
        auto inner = Make(100);
        std::vector<Object*> seen;
        size_t index = 0;
        for (const Ref<Object>& r : HandleSnapshot<Object>(outer)) {
            seen.push_back(r.Get());
            // Nested snapshots, longer than the room inline, taken in the middle of the walk.
            HandleSnapshot<Object> a(inner);
            size_t n = 0;
            for (const Ref<Object>& x : a) {
                EXPECT_EQ(x.Get(), inner[n].get());
                ++n;
            }
            EXPECT_EQ(n, inner.size());
            {
                HandleSnapshot<Object> b(size_t(20 + index),
                                         [&](size_t i) { return inner[i].get(); });
                EXPECT_EQ(b.size(), 20 + index);
            }
            // An object of the outer list destroyed during the walk reads empty, not freed.
            if (index + 1 < outer.size() && index % 2 == 0)
                outer[index + 1].reset();
            ++index;
        }
        ASSERT_EQ(seen.size(), outerCount) << outerCount;
        for (size_t i = 0; i < outerCount; ++i) {
            if (i > 0 && (i - 1) % 2 == 0)
                EXPECT_EQ(seen[i], nullptr) << outerCount << " at " << i;
            else
                EXPECT_EQ(seen[i], outer[i].get()) << outerCount << " at " << i;
        }
    }
}

}  // namespace
