// Time scale against routines, delayed invocations and fixed steps; routines and invocations
// against deactivation, disabling and destruction; Ref after destruction.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;

namespace {

// Counts five separate clocks, so one run shows which of them follow game time. Only fixedSteps
// moves by itself; the other four stay at zero until Begin is called.
struct Clockwork : Component {
    int fixedSteps = 0;
    int secondsTicks = 0;
    int realtimeTicks = 0;
    int invoked = 0;
    int repeated = 0;
    void FixedUpdate() override { ++fixedSteps; }
    Routine EverySecond() {
        // Being static, it is shared by every Clockwork in the process and outlives each routine
        // that waits on it.
        static WaitForSeconds second(1.0f);  // one reused wait object for every tick
        for (;;) {
            co_await second;
            ++secondsTicks;
        }
    }
    Routine EveryRealSecond() {
        for (;;) {
            co_await WaitForSecondsRealtime(1.0f);
            ++realtimeTicks;
        }
    }
    void Fire() { ++invoked; }
    void Tick() { ++repeated; }
    void Begin() {
        StartRoutine(EverySecond());
        StartRoutine(EveryRealSecond());
        Invoke(&Clockwork::Fire, 1.0f);
        // The first Tick comes after 0.5 s and the rest every 0.5 s, so four game seconds give
        // eight.
        InvokeRepeating(&Clockwork::Tick, 0.5f, 0.5f);
    }
};

// One time scale and the counts expected after four real seconds; paused comes last with a
// default, so most rows leave it out.
struct ScaleCase {
    float scale;
    int fixedSteps, secondsTicks, realtimeTicks, invoked, repeated;
    bool paused = false;  // the application paused (a full-screen ad over it)
};

class TimeScale : public TestSupport::EngineFixture,
                  public ::testing::WithParamInterface<ScaleCase> {};

// Four seconds of real time at each scale; a paused application runs no game time whatever
// its scale.
TEST_P(TimeScale, ScalesGameTimeButNotRealTime) {
    const ScaleCase& c = GetParam();
    Clockwork& clock = SceneObject::Create("Clock").AddComponent<Clockwork>();
    Time::SetTimeScale(c.scale);
    E().App().SetPaused(c.paused);
    clock.Begin();
    // The extra microsecond keeps ticks due at exactly 4 s from hanging on rounding.
    Seconds(4.0 + 1e-6);
    // One step of slack, as the end of the span may fall on either side of a step boundary.
    EXPECT_NEAR(clock.fixedSteps, c.fixedSteps, 1);
    EXPECT_EQ(clock.secondsTicks, c.secondsTicks);
    EXPECT_EQ(clock.realtimeTicks, c.realtimeTicks);
    EXPECT_EQ(clock.invoked, c.invoked);
    EXPECT_EQ(clock.repeated, c.repeated);
    EXPECT_NEAR(Time::GameTime(), c.paused ? 0.0 : 4.0 * c.scale, 0.02);
    EXPECT_NEAR(Time::UnscaledTime(), 4.0, 0.02);
}

// At scale 0.5 four real seconds are two game seconds: 100 steps of 0.02 s, two one-second waits,
// one Fire (at real second 2) and four Ticks, while the realtime wait still counts four.
INSTANTIATE_TEST_SUITE_P(Scales, TimeScale,
                         ::testing::Values(ScaleCase{1.0f, 200, 4, 4, 1, 8},
                                           ScaleCase{0.5f, 100, 2, 4, 1, 4},
                                           ScaleCase{0.0f, 0, 0, 4, 0, 0},
                                           ScaleCase{1.0f, 0, 0, 4, 0, 0, true}));

using TimeState = TestSupport::EngineFixture;

TEST_F(TimeState, RefusesABadScaleAndCapsTheDelta) {
    Time::SetTimeScale(0.5f);
    // A negative scale and NaN are each refused with one logged error, and the earlier 0.5 stays
    // in force.
    Time::SetTimeScale(-1.0f);
    Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_EQ(LogCapture().Count(LogLevel::Error, ""), 2u);
    // Back to 1, or the capped delta would be compared after scaling.
    Time::SetTimeScale(1.0f);
    E().Step(5.0);  // a long stall counts as the maximum delta
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::MaximumDeltaTime());
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 5.0f);
    EXPECT_EQ(Time::FrameCount(), 1);
}

// --- routines and invocations against the object's state -----------------------------------------

class Lifetime : public TestSupport::EngineFixture {
protected:
    // Members initialise in declaration order, so object must stay above clock, which is added to
    // it. Begin is left to each test.
    SceneObject& object = SceneObject::Create("Clock");
    Clockwork& clock = object.AddComponent<Clockwork>();
};

TEST_F(Lifetime, RoutinesStopOnDeactivationAndDoNotComeBack) {
    clock.Begin();
    Seconds(1.01);
    EXPECT_EQ(clock.secondsTicks, 1);
    // The routine has ticked once, at 1 s. Two active seconds follow the reactivation, so a
    // routine that resumed would raise the count.
    object.SetActive(false);
    Seconds(1.0);
    object.SetActive(true);
    Seconds(2.0);
    EXPECT_EQ(clock.secondsTicks, 1);
}

TEST_F(Lifetime, RoutinesGoOnWhileOnlyTheComponentIsDisabled) {
    clock.Begin();
    clock.SetEnabled(false);
    Seconds(2.01);
    EXPECT_EQ(clock.secondsTicks, 2);
}

TEST_F(Lifetime, InvocationsSurviveDeactivationButNotDestruction) {
    clock.Begin();
    // Deactivated before anything is due: Fire still comes at 1.0 s and Tick at 0.5 s and 1.0 s.
    object.SetActive(false);
    Seconds(1.01);
    EXPECT_EQ(clock.invoked, 1);
    EXPECT_EQ(clock.repeated, 2);
    EXPECT_TRUE(clock.IsInvoking());
    // Fire has already run, so Tick is the last pending invocation and cancelling it leaves
    // IsInvoking false.
    clock.CancelInvoke(&Clockwork::Tick);
    Seconds(1.0);
    EXPECT_EQ(clock.repeated, 2);
    EXPECT_FALSE(clock.IsInvoking());
}

TEST_F(Lifetime, RefEmptiesWhenItsTargetIsDestroyed) {
    Ref<Clockwork> byComponent(clock);
    Ref<SceneObject> byObject(object);
    clock.Begin();
    Destroy(object);
    EXPECT_TRUE(byComponent);  // destruction happens at the end of the frame
    // After this frame object and clock refer to destroyed objects, so the checks below go through
    // the Refs alone.
    Frames(1);
    EXPECT_FALSE(byComponent);
    EXPECT_FALSE(byObject);
    // An emptied Ref still reports that it was assigned, although it tests false and Get returns
    // null.
    EXPECT_TRUE(byComponent.IsAssigned());
    EXPECT_EQ(byComponent.Get(), nullptr);
    Seconds(2.0);  // its routines and invocations are gone with it
    EXPECT_EQ(LogCapture().Count(LogLevel::Error, ""), 0u);
}

TEST_F(Lifetime, InvokeByNameNeedsARegisteredMethod) {
    // An unknown name is logged with the name in the message, and nothing is queued.
    clock.Invoke("NoSuchMethod", 1.0f);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "NoSuchMethod"));
    EXPECT_FALSE(clock.IsInvoking());
}

}  // namespace
