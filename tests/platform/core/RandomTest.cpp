// The shared generator: the same seed gives the same stream; ranges keep to their bounds.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Random.h"

using Platform::RandomGenerator;

TEST(Random, SameSeedSameStream) {
    RandomGenerator a(42), b(42), c(43);
    bool differs = false;
    // Two seeds may agree on a single draw by chance, so one difference in a hundred is enough.
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        differs |= x != c.NextU32();
    }
    EXPECT_TRUE(differs);
}

TEST(Random, IntegerRangeIsHalfOpenAndCoversItsValues) {
    // The seed is fixed, so the 2000 draws that must hit all seven values, -3 to 3, are the same
    // on each run.
    RandomGenerator r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(r.Range(5, 5), 5);  // an empty range answers its start
    for (int i = 0; i < 200; ++i) {
        // The first argument stays the included end and the second the excluded one, whichever is
        // larger.
        int v = r.Range(10, 3);  // reversed: (3, 10]
        ASSERT_GT(v, 3);
        ASSERT_LE(v, 10);
    }
}

TEST(Random, FloatRangeIsInclusive) {
    RandomGenerator r(9);
    for (int i = 0; i < 2000; ++i) {
        float v = r.Range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
        float u = r.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    // Equal bounds give back exactly that value.
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}
