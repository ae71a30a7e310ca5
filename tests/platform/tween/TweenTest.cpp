#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

using namespace Platform;

// Counts every allocation of this test program, to show warm tweens allocate nothing.
// GCC pairs inlined news with these frees and warns of a mismatch that is not there: every
// operator new of this program is the one below, which takes from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> gAllocations{0};
void* operator new(size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

class TweenTest : public TestSupport::EngineFixture {
protected:
    TweenTest()
        : object(SceneObject::Create("Panel")), rect(object.AddComponent<RectTransform>()) {}

    // Frames of at most 0.25 s (below the engine's longest frame) adding up to `seconds`.
    void Step(double seconds) {
        for (double left = seconds; left > 1e-9; left -= 0.25)
            E().Step(std::min(left, 0.25));
    }
    float X() const { return rect.AnchoredPosition().x; }

    SceneObject& object;
    RectTransform& rect;
};

}  // namespace

TEST_F(TweenTest, DefaultsAreOutQuadOnScaledGameTime) {
    Tweens::AnchorPos(rect, {100, 0}, 1.0f);
    Step(0.5);
    EXPECT_NEAR(X(), 75.0f, 1e-3f);  // out-quad at half time
    Time::SetTimeScale(0);
    Step(0.25);
    EXPECT_NEAR(X(), 75.0f, 1e-3f);
    Time::SetTimeScale(1);
    Step(0.5);
    EXPECT_FLOAT_EQ(X(), 100.0f);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsPaused) {
    Tweens::AnchorPos(rect, {100, 0}, 1.0f).SetEase(Ease::Linear).SetUnscaledTime(true);
    Time::SetTimeScale(0);
    Step(0.25);
    EXPECT_NEAR(X(), 25.0f, 1e-3f);
}

TEST_F(TweenTest, DelayStartCallbackAndStartValuesTakenWhenItStarts) {
    int starts = 0;
    Tween t =
        Tweens::AnchorPos(rect, {100, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] {
            ++starts;
        });
    rect.SetAnchoredPosition({50, 0});  // moved before the tween starts: it starts from here
    Step(0.25);
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    EXPECT_FLOAT_EQ(X(), 50.0f);
    Step(0.5);  // 0.25 s past the delay
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(X(), 50.0f + 50.0f * 0.25f, 1e-3f);
    Step(1.0);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FLOAT_EQ(X(), 100.0f);
}

TEST_F(TweenTest, LoopTypes) {
    struct Case {
        const char* name;
        LoopType type;
        int loops;
        double at;
        float expected;
    };
    // A linear 0 -> 100 tween of 1 s.
    const Case cases[] = {
        {"restart mid second cycle", LoopType::Restart, 3, 1.25, 25},
        {"restart ends at the end", LoopType::Restart, 3, 5.0, 100},
        {"yoyo plays back", LoopType::Yoyo, 3, 1.25, 75},
        {"yoyo, even count ends at the start", LoopType::Yoyo, 4, 5.0, 0},
        {"yoyo, odd count ends at the end", LoopType::Yoyo, 3, 5.0, 100},
        {"incremental adds each cycle", LoopType::Incremental, 3, 1.5, 150},
        {"incremental end", LoopType::Incremental, 3, 5.0, 300},
        {"endless keeps cycling", LoopType::Restart, -1, 100.5, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rect.SetAnchoredPosition({0, 0});
        Tween t =
            Tweens::AnchorPos(rect, {100, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        Step(c.at);
        EXPECT_NEAR(X(), c.expected, 1e-2f);
        EXPECT_EQ(t.IsActive(), c.loops < 0 || c.at < c.loops);
        t.Kill();
    }
}

TEST_F(TweenTest, CompleteJumpsToTheEndRunsCompletionAndSkipsAPendingStart) {
    int starts = 0, completions = 0;
    Tween t = Tweens::AnchorPos(rect, {100, 0}, 1.0f)
                  .SetDelay(1.0f)
                  .OnStart([&] { ++starts; })
                  .OnComplete([&] { ++completions; });
    t.Complete();
    EXPECT_FLOAT_EQ(X(), 100.0f);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());

    // A finished tween is left as it was.
    rect.SetAnchoredPosition({7, 0});
    t.Complete();
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(X(), 7.0f);

    // Loops: the end of the last cycle.
    rect.SetAnchoredPosition({0, 0});
    Tweens::AnchorPos(rect, {100, 0}, 1.0f).SetLoops(4, LoopType::Yoyo).Complete();
    EXPECT_FLOAT_EQ(X(), 0.0f);
    Tweens::AnchorPos(rect, {100, 0}, 1.0f).SetLoops(3, LoopType::Incremental).Complete();
    EXPECT_FLOAT_EQ(X(), 300.0f);
    // Endless: the end of the cycle it is in (here the backward one).
    rect.SetAnchoredPosition({0, 0});
    Tween endless =
        Tweens::AnchorPos(rect, {100, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Step(1.5);
    endless.Complete();
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_FALSE(endless.IsActive());
}

TEST_F(TweenTest, KillEndsWithoutCallbacksAndStaleHandlesAreHarmless) {
    int completions = 0;
    Tween t = Tweens::AnchorPos(rect, {100, 0}, 1.0f).OnComplete([&] { ++completions; });
    Step(0.5);
    float where = X();
    t.Kill();
    Step(1.0);
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(X(), where);
    // The slot is reused by a new tween; the old handle must not reach it.
    Tween fresh = Tweens::AnchorPos(rect, {0, 0}, 1.0f);
    t.Kill();
    t.Complete();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(Tween().IsActive());
    Tween().Complete();
}

TEST_F(TweenTest, DiesWithItsTarget) {
    int calls = 0;
    SceneObject& other = SceneObject::Create("Other");
    auto& group = other.AddComponent<CanvasGroup>();
    Tween fade = Tweens::Fade(group, 0, 1.0f).OnComplete([&] { ++calls; });
    Tween move = Tweens::Move(other.GetTransform(), {5, 0, 0}, 1.0f).OnComplete([&] { ++calls; });
    Step(0.1);
    DestroyImmediate(other);
    Step(0.1);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(move.IsActive());
    fade.Complete();
    EXPECT_EQ(calls, 0);

    // A start callback that destroys its own target: the tween ends there, untouched after.
    SceneObject& doomed = SceneObject::Create("Doomed");
    Tween spin = Tweens::Scale(doomed.GetTransform(), 3, 1.0f)
                     .OnStart([&doomed] { DestroyImmediate(doomed); })
                     .OnComplete([&] { ++calls; });
    Step(0.5);
    EXPECT_FALSE(spin.IsActive());
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, CallbacksMayStartTweensWhichFirstAdvanceNextFrame) {
    Tween second;
    Tweens::AnchorPos(rect, {0, 100}, 1.0f).OnStart([&] {
        second = Tweens::Scale(object.GetTransform(), 2, 1.0f).SetEase(Ease::Linear);
    });
    E().Step(0.25);
    EXPECT_TRUE(second.IsActive());
    EXPECT_FALSE(second.IsPlaying());
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, 1.0f);
    E().Step(0.25);
    EXPECT_NEAR(object.GetTransform().LocalScale().x, 1.25f, 1e-4f);
}

TEST_F(TweenTest, RotationsTakeTheShortestWayAndRotateByAddsToTheCurrentRotation) {
    Transform& t = object.GetTransform();
    t.SetLocalEulerAngles({0, 0, 350});
    Tweens::Rotate(t, {0, 0, 10}, 1.0f).SetEase(Ease::Linear);
    Step(0.5);
    EXPECT_NEAR(Math::Angle(t.LocalRotation(), Math::FromEuler({0, 0, 0})), 0.0f, 0.05f);
    Step(0.5);
    EXPECT_NEAR(Math::Angle(t.LocalRotation(), Math::FromEuler({0, 0, 10})), 0.0f, 0.05f);

    t.SetLocalEulerAngles({0, 30, 0});
    Tweens::RotateBy(t, {0, 1, 0}, 90, 1.0f).SetLoops(2, LoopType::Incremental);
    Step(1.0);
    Step(1.0);
    EXPECT_NEAR(Math::Angle(t.LocalRotation(), Math::FromEuler({0, 210, 0})), 0.0f, 0.05f);
}

TEST_F(TweenTest, SnappingRoundsPositions) {
    Tweens::AnchorPos(rect, {10, 0}, 1.0f, true).SetEase(Ease::Linear);
    Step(0.33);
    EXPECT_FLOAT_EQ(X(), 3.0f);
}

TEST_F(TweenTest, WarmTweensAllocateNothing) {
    constexpr int kCount = 2000;
    std::vector<SceneObject*> targets;
    for (int i = 0; i < kCount; ++i) {
        auto& o = SceneObject::Create("Coin");
        o.AddComponent<RectTransform>();
        targets.push_back(&o);
    }
    int completions = 0;
    auto startAll = [&] {
        for (auto* o : targets) {
            Tweens::AnchorPos(*o->GetComponent<RectTransform>(), {1, 1}, 0.1f)
                .SetEase(Ease::OutBack)
                .OnComplete([&completions, o] { completions += o != nullptr; });
        }
    };
    startAll();
    Frames(10);  // grows the pool, then everything ends
    auto& system = TweenSystem::Current();
    ASSERT_EQ(system.ActiveCount(), 0u);
    long before = gAllocations.load();
    startAll();
    Frames(10);
    EXPECT_EQ(gAllocations.load() - before, 0);
    EXPECT_EQ(completions, 2 * kCount);
}

// Anchored positions are relative to the anchors: a tween must follow an anchor change made
// while it runs, in both directions (centred to a corner and back).
TEST_F(TweenTest, AnchoredPositionFollowsAnchorsChangedMidTween) {
    SceneObject& parent = SceneObject::Create("Parent");
    auto& parentRect = parent.AddComponent<RectTransform>();
    parentRect.SetSizeDelta({400, 200});
    object.SetParent(&parent);
    Tweens::AnchorPos(rect, {100, 0}, 1.0f).SetEase(Ease::Linear);
    Step(0.25);
    EXPECT_NEAR(X(), 25.0f, 1e-3f);
    rect.SetAnchors({0, 0}, {0, 0});  // bottom-left corner: 200 left of the parent's centre
    Step(0.25);
    EXPECT_NEAR(X(), 50.0f, 1e-3f);
    EXPECT_NEAR(object.GetTransform().LocalPosition().x, -150.0f, 1e-3f);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    Step(0.25);
    EXPECT_NEAR(X(), 75.0f, 1e-3f);
    EXPECT_NEAR(object.GetTransform().LocalPosition().x, 75.0f, 1e-3f);
}
