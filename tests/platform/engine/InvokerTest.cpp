// The invoker's firing order against a plain model: earliest first, first scheduled first on
// ties, each in the first tick at or past its due time, near and far (past the ring) alike;
// what a firing method schedules or cancels takes effect as documented.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/Random.h"
#include "platform/engine/Component.h"
#include "platform/engine/Invoker.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;

namespace {

struct Fired {
    int id;
    double at;
};

class Recorder : public Component {
public:
    int id = 0;
    std::vector<Fired>* log = nullptr;
    const double* now = nullptr;
    void Fire() { log->push_back({id, *now}); }
};

MethodTable::Method FireMethod() {
    return static_cast<MethodTable::Method>(&Recorder::Fire);
}

constexpr double kTick = 1.0 / 60.0;

class InvokerOrder : public TestSupport::EngineFixture {
protected:
    Recorder& Make(int id) {
        Recorder& r = SceneObject::Create("R").AddComponent<Recorder>();
        r.id = id;
        r.log = &log;
        r.now = &now;
        return r;
    }
    void RunUntil(double end) {
        while (now < end) {
            now += kTick;
            invoker.Tick(now);
        }
    }

    Invoker invoker;
    std::vector<Fired> log;
    double now = 0;
};

}  // namespace

TEST_F(InvokerOrder, FiresEarliestFirstThenInSchedulingOrder) {
    RandomGenerator random(7);
    struct Planned {
        int id;
        double due;
    };
    std::vector<Planned> planned;
    std::vector<Recorder*> recorders;
    // Due times from a small set, so many tie; some well past the ring's reach (16 s).
    const double dues[] = {0.0, 0.25, 0.25 + 1e-9, 1.0 / 3.0, 3.0, 15.999, 16.0, 16.5, 40.0, 40.0};
    for (int id = 0; id < 400; ++id) {
        Recorder& r = Make(id);
        recorders.push_back(&r);
        const double due = dues[random.NextU32() % std::size(dues)];
        planned.push_back({id, due});
        invoker.Schedule(r, FireMethod(), due, 0);
    }
    // A second round scheduled later, after time has moved on: dues relative to then.
    RunUntil(0.1);
    for (int id = 400; id < 600; ++id) {
        Recorder& r = Make(id);
        const double due = now + dues[random.NextU32() % std::size(dues)];
        planned.push_back({id, due});
        invoker.Schedule(r, FireMethod(), due, 0);
    }
    EXPECT_EQ(invoker.Count(), planned.size() - log.size());
    RunUntil(60.0);

    std::vector<Planned> expected = planned;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Planned& a, const Planned& b) { return a.due < b.due; });
    // What had fired by the second round came first; the model starts after it.
    ASSERT_EQ(log.size(), expected.size());
    for (size_t i = 0; i < log.size(); ++i) {
        ASSERT_EQ(log[i].id, expected[i].id) << "position " << i;
        const double due = expected[i].due;
        EXPECT_GE(log[i].at + 1e-6, due) << "early, id " << log[i].id;
        EXPECT_LT(log[i].at, std::max(due, kTick) + kTick + 1e-6) << "late, id " << log[i].id;
    }
    EXPECT_EQ(invoker.Count(), 0u);
}

namespace {
// Schedules and cancels from inside a firing method.
class Meddler : public Recorder {
public:
    Invoker* invoker = nullptr;
    Recorder* victim = nullptr;
    Recorder* echo = nullptr;
    void Meddle() {
        Fire();
        invoker->Cancel(*victim);                      // due in this same tick: must not run
        invoker->Schedule(*echo, FireMethod(), 0, 0);  // due at once: waits for the next tick
    }
};
}  // namespace

TEST_F(InvokerOrder, WhatAFiringMethodSchedulesWaitsAndWhatItCancelsDoesNotRun) {
    Meddler& meddler = SceneObject::Create("M").AddComponent<Meddler>();
    meddler.id = 1;
    meddler.log = &log;
    meddler.now = &now;
    meddler.invoker = &invoker;
    meddler.victim = &Make(2);
    meddler.echo = &Make(3);
    Recorder& repeating = Make(4);
    invoker.Schedule(meddler, static_cast<MethodTable::Method>(&Meddler::Meddle), 0.5, 0);
    invoker.Schedule(*meddler.victim, FireMethod(), 0.5, 0);
    invoker.Schedule(repeating, FireMethod(), 0.5, 0.5);
    now = 0.5;
    invoker.Tick(now);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].id, 1);
    EXPECT_EQ(log[1].id, 4);  // the cancelled one is skipped, the next one still runs
    EXPECT_FALSE(invoker.IsPending(*meddler.victim));
    EXPECT_TRUE(invoker.IsPending(*meddler.echo));
    now += kTick;
    invoker.Tick(now);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].id, 3);
    RunUntil(2.0 + kTick / 2);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const Fired& f) { return f.id == 4; }), 4);
    invoker.Cancel(repeating);
    EXPECT_EQ(invoker.Count(), 0u);
    RunUntil(3.0);
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(InvokerOrder, CancellingSomeOfACrowdedBucketLeavesTheRestToFire) {
    // Forty due at the same moment share one bucket (several chunks of it); every third one is
    // cancelled, near and far alike.
    std::vector<Recorder*> near, far;
    for (int id = 0; id < 40; ++id) {
        near.push_back(&Make(id));
        invoker.Schedule(*near.back(), FireMethod(), 0.5, 0);
        far.push_back(&Make(100 + id));
        invoker.Schedule(*far.back(), FireMethod(), 30.0, 0);
    }
    std::vector<int> expected;
    for (int id = 0; id < 40; ++id) {
        if (id % 3 == 0) {
            invoker.Cancel(*near[size_t(id)]);
            invoker.Cancel(*far[size_t(id)]);
            EXPECT_FALSE(invoker.IsPending(*near[size_t(id)]));
        } else {
            EXPECT_TRUE(invoker.IsPending(*near[size_t(id)]));
            expected.push_back(id);
        }
    }
    for (int id : std::vector<int>(expected))
        expected.push_back(100 + id);
    EXPECT_EQ(invoker.Count(), expected.size());
    RunUntil(31.0);
    std::vector<int> fired;
    for (const Fired& f : log)
        fired.push_back(f.id);
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(invoker.Count(), 0u);
}
