// Function (the heap-free callback) and Signal (raised in place): what they hold is made, copied,
// moved and destroyed exactly once each, small callables stay in place, big ones live in the
// pool, and a signal survives its slots connecting and disconnecting while it is raised.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Function.h"
#include "platform/core/Signal.h"

namespace {

using Platform::Function;
using Platform::Signal;

// Counts the live copies of itself; `pad` makes it as big as a test needs.
template <size_t Pad>
struct Counted {
    explicit Counted(int* alive) : alive(alive) { ++*alive; }
    Counted(const Counted& o) : alive(o.alive), pad(o.pad) { ++*alive; }
    Counted(Counted&& o) noexcept : alive(o.alive), pad(o.pad) { ++*alive; }
    ~Counted() { --*alive; }
    int operator()(int x) const { return x + int(pad.size()); }
    int* alive;
    std::array<char, Pad> pad{};
};

TEST(FunctionTest, SmallAndBigCallablesLiveWhereTheyShouldAndAreDestroyedOnce) {
    int alive = 0;
    {
        Function<int(int)> small = Counted<8>(&alive);
        Function<int(int)> big = Counted<200>(&alive);
        EXPECT_TRUE(small.IsInline());
        EXPECT_FALSE(big.IsInline());
        EXPECT_EQ(small(1), 9);
        EXPECT_EQ(big(1), 201);
        EXPECT_EQ(alive, 2);

        // Copies are independent; moves leave the source empty and make no extra live object.
        Function<int(int)> smallCopy = small, bigCopy = big;
        EXPECT_EQ(alive, 4);
        Function<int(int)> smallMoved = std::move(small), bigMoved = std::move(big);
        EXPECT_EQ(alive, 4);
        EXPECT_FALSE(small);
        EXPECT_FALSE(big);
        EXPECT_EQ(smallMoved(0) + bigMoved(0) + smallCopy(0) + bigCopy(0), 416);

        // Assignment over a held callable destroys it; self-assignment keeps it.
        smallCopy = bigCopy;
        EXPECT_EQ(alive, 4);
        bigCopy = nullptr;
        EXPECT_EQ(alive, 3);
        auto& self = smallMoved;
        smallMoved = self;
        EXPECT_EQ(smallMoved(0), 8);
        EXPECT_EQ(alive, 3);
    }
    EXPECT_EQ(alive, 0);
}

TEST(FunctionTest, EmptyFromNothingNullPointersAndEmptyStdFunctions) {
    int (*none)(int) = nullptr;
    std::function<int(int)> emptyStd;
    for (const Function<int(int)>& f :
         {Function<int(int)>(), Function<int(int)>(nullptr), Function<int(int)>(none),
          Function<int(int)>(emptyStd)}) {
        EXPECT_FALSE(f);
        EXPECT_TRUE(f == nullptr);
        EXPECT_THROW(f(1), std::bad_function_call);
    }
    std::function<int(int)> twice = [](int x) { return 2 * x; };
    EXPECT_EQ(Function<int(int)>(twice)(4), 8);
    EXPECT_EQ(Function<int(int)>(+[](int x) { return x - 1; })(4), 3);
}

TEST(FunctionTest, MutableStateMoveOnlyArgumentsAndReturnsPassThrough) {
    Function<int()> counter = [n = 0]() mutable { return ++n; };
    counter();
    EXPECT_EQ(counter(), 2);
    Function<std::string(std::unique_ptr<int>, const std::string&)> f =
        [](std::unique_ptr<int> p, const std::string& s) { return s + std::to_string(*p); };
    EXPECT_EQ(f(std::make_unique<int>(7), "x"), "x7");
    // A callable holding another Function (too big to stay in place) still works after moves.
    Function<int(int)> inner = [k = 3](int x) { return x * k; };
    Function<int(int)> outer = [inner, pad = std::array<char, 40>{}](int x) {
        return inner(x) + int(pad.size());
    };
    std::vector<Function<int(int)>> list;
    for (int i = 0; i < 20; ++i)
        list.push_back(outer);  // grows and moves the held ones
    EXPECT_EQ(list.back()(2), 46);
    EXPECT_FALSE(list.front().IsInline());
}

TEST(SignalTest, SlotsConnectedOrDisconnectedDuringARaise) {
    Signal<int> signal;
    std::vector<std::string> calls;
    uint64_t selfId = 0;
    // Disconnects itself and connects many more: the list being walked must not move under it.
    selfId = signal.Connect([&](int v) {
        calls.push_back("self " + std::to_string(v));
        signal.Disconnect(selfId);
        for (int i = 0; i < 50; ++i)
            signal.Connect([&calls, i](int w) {
                if (i == 0)
                    calls.push_back("added " + std::to_string(w));
            });
    });
    uint64_t second = signal.Connect([&](int v) { calls.push_back("second " + std::to_string(v)); });
    uint64_t third = 0;
    signal.Connect([&](int) { signal.Disconnect(third); });
    third = signal.Connect([&](int v) { calls.push_back("third " + std::to_string(v)); });

    signal.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"self 1", "second 1"}));
    EXPECT_EQ(signal.Count(), 52u);

    calls.clear();
    signal.Disconnect(second);
    signal.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"added 2"}));

    // Connected and disconnected within one raise: never called.
    Signal<> other;
    int called = 0;
    other.Connect([&] {
        uint64_t id = other.Connect([&] { ++called; });
        other.Disconnect(id);
    });
    other.Raise();
    other.Raise();
    EXPECT_EQ(called, 0);
    other.DisconnectAll();
    EXPECT_EQ(other.Count(), 0u);
}

}  // namespace
