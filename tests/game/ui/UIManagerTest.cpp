#include <gtest/gtest.h>

#include <string>

#include "game/ui/DisableScreenAfterFadeOut.h"
#include "game/ui/UIManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/engine/SceneObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

using namespace Platform;
using Game::UI::Screen;
using Game::UI::Screens;
using Game::UI::UIManager;

namespace {

// A gameplay canvas with the privacy panel and three screens, the fade overlay and the manager.
// The manager's object is built inactive, its fields set, then activated, as a scene load does.
class UIManagerTest : public TestSupport::EngineFixture {
protected:
    UIManagerTest() {
        SceneObject& canvasObject = SceneObject::Create("Canvas");
        canvasObject.AddComponent<Canvas>();
        canvas = &canvasObject;
        privacy = MakeScreen("Privacy", true);
        a = MakeScreen("A", false);
        b = MakeScreen("B", false);
        c = MakeScreen("C", false);

        SceneObject& overlayObject = SceneObject::Create("Overlay", canvas);
        overlayObject.SetActive(false);
        overlayObject.AddComponent<RectTransform>().Stretch();
        auto& overlayImage = overlayObject.AddComponent<Image>();
        overlayObject.AddComponent<CanvasGroup>();
        overlay = &overlayObject.AddComponent<DisableScreenAfterFadeOut>();
        overlay->fadeImage = &overlayImage;

        SceneObject& managerObject = SceneObject::Create("UIManager");
        managerObject.SetActive(false);
        managerObject.AddComponent<AudioSource>().SetPlayOnAwake(false);
        manager = &managerObject.AddComponent<UIManager>();
        manager->SetPrivacyScreen(privacy);
        manager->disableScreen = overlay;
        manager->screenSound = AudioClip::Make("screen", 0.3f);
        manager->swoopScreen.easeOut = Ease::OutQuad;
        manager->swoopScreen.easeIn = Ease::InQuad;
    }

    Screen MakeScreen(const std::string& name, bool active) {
        SceneObject& o = SceneObject::Create(name, canvas);
        o.SetActive(active);
        o.AddComponent<RectTransform>().Stretch();
        o.AddComponent<CanvasGroup>();
        return &o.AddComponent<Image>();
    }

    // Starts the manager with this transition and lets its first frame run.
    void Begin(Screens type, float fadeTime = 0.5f) {
        manager->swoopScreen.animationType = type;
        manager->swoopScreen.fadeTime = fadeTime;
        manager->GetSceneObject().SetActive(true);
        Frames(1);
    }

    static bool Active(const Screen& s) { return s->GetSceneObject().ActiveSelf(); }
    static float Alpha(const Screen& s) { return s->GetComponent<CanvasGroup>()->Alpha(); }
    static float Y(const Screen& s) {
        return s->GetComponent<RectTransform>()->AnchoredPosition().y;
    }
    static float ScaleX(const Screen& s) { return s->GetTransform().LocalScale().x; }
    int ScreenSounds() { return AudioSystem::Of(E()).Recording()->PlayCount("screen"); }

    SceneObject* canvas = nullptr;
    Screen privacy, a, b, c;
    DisableScreenAfterFadeOut* overlay = nullptr;
    UIManager* manager = nullptr;
};

}  // namespace

TEST_F(UIManagerTest, SimpleSwitchIsInstantUnderTheOverlay) {
    Begin(Screens::Simple);
    EXPECT_EQ(manager->PreviousScreen(), privacy);

    // The first switch takes the privacy panel out, whether or not it was shown.
    manager->ActivateScreen(a);
    EXPECT_FALSE(Active(privacy));
    EXPECT_TRUE(Active(a));
    EXPECT_TRUE(overlay->GetSceneObject().ActiveSelf());
    EXPECT_EQ(manager->PreviousScreen(), a);
    EXPECT_EQ(manager->CurrentScreen(), a);

    manager->ActivateScreen(b);
    EXPECT_FALSE(Active(a));
    EXPECT_TRUE(Active(b));
    EXPECT_EQ(b->GetSceneObject().SiblingIndex(), int(canvas->ChildCount()) - 1);
    EXPECT_EQ(manager->PreviousScreen(), b);
    EXPECT_EQ(ScreenSounds(), 2);

    // Asking again for the screen on show keeps it on show.
    manager->ActivateScreen(b);
    EXPECT_TRUE(Active(b));
}

TEST_F(UIManagerTest, ScreenSoundFollowsTheSoundEffectsPreference) {
    struct Case {
        const char* stored;  // null: never stored
        bool plays;
    };
    const Case cases[] = {{nullptr, true}, {"True", true}, {"False", false}, {"true", false}};
    Begin(Screens::Simple);
    int expected = 0;
    for (const Case& k : cases) {
        if (k.stored)
            Prefs::SetString("SFX", k.stored);
        EXPECT_EQ(UIManager::SoundEffectsOn(), k.plays) << (k.stored ? k.stored : "unset");
        manager->ActivateScreen(a);
        expected += k.plays;
        EXPECT_EQ(ScreenSounds(), expected) << (k.stored ? k.stored : "unset");
    }
}

TEST_F(UIManagerTest, SlideBringsTheNewScreenUpAndTakesTheOldOneDown) {
    Begin(Screens::SwoopMove);
    manager->ActivateScreen(a);
    Seconds(1.1);
    ASSERT_FALSE(Active(privacy));
    ASSERT_EQ(manager->PreviousScreen(), a);

    manager->ActivateScreen(b);
    EXPECT_TRUE(Active(b));
    EXPECT_FLOAT_EQ(Alpha(b), 0.0f);
    EXPECT_FLOAT_EQ(Y(b), -1500.0f);
    EXPECT_EQ(manager->CurrentScreen(), b);
    EXPECT_EQ(manager->PreviousScreen(), a);

    // B starts in the next tween update; its start takes A out from the following frame on.
    Frames(1);
    EXPECT_GT(Y(b), -1500.0f);
    EXPECT_FLOAT_EQ(Y(a), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(a), 1.0f);

    // 15 frames into B's slide and 14 into A's: B eases out, A eases in.
    Frames(14);
    EXPECT_NEAR(Y(b), -1500.0f * (1.0f - Evaluate(Ease::OutQuad, 0.5f)), 0.5f);
    EXPECT_NEAR(Y(a), -1500.0f * Evaluate(Ease::InQuad, 14.0f / 30.0f), 0.5f);
    EXPECT_NEAR(Alpha(b), Evaluate(Ease::OutQuad, 0.5f), 1e-3f);  // the library's default easing

    Frames(15);  // B has played its 0.5 s, A one frame less
    EXPECT_FLOAT_EQ(Y(b), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(b), 1.0f);
    EXPECT_TRUE(Active(a));
    EXPECT_EQ(manager->PreviousScreen(), a);

    Frames(1);
    EXPECT_FALSE(Active(a));
    EXPECT_FLOAT_EQ(Y(a), -1500.0f);
    EXPECT_FLOAT_EQ(Alpha(a), 0.0f);
    EXPECT_EQ(manager->PreviousScreen(), b);
}

TEST_F(UIManagerTest, ScaleShrinksTheNewScreenFromTenTimesAndTheOldOneInHalfTheTime) {
    Begin(Screens::SwoopScale);
    manager->ActivateScreen(a);
    Seconds(1.1);

    manager->ActivateScreen(b);
    EXPECT_EQ(b->GetTransform().LocalScale(), Vector3(10, 10, 1));
    Frames(1);  // B starts; A's shrink is set up
    Frames(14);
    EXPECT_TRUE(Active(a));
    EXPECT_GT(ScaleX(a), 0.0f);
    Frames(1);  // A's 0.25 s are over
    EXPECT_FALSE(Active(a));
    EXPECT_FLOAT_EQ(ScaleX(a), 0.0f);
    EXPECT_EQ(manager->PreviousScreen(), b);
    EXPECT_GT(ScaleX(b), 1.0f);
    Frames(14);  // B's 0.5 s are over
    EXPECT_FLOAT_EQ(ScaleX(b), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(b), 1.0f);
}

TEST_F(UIManagerTest, NewSwitchCompletesTheRunningTransitionAndEndsOnTheNewScreen) {
    // How far into the A -> B slide the switch to C comes, in frames (0: the same frame).
    for (int framesIn : {0, 1, 10}) {
        SCOPED_TRACE("frames into the first slide: " + std::to_string(framesIn));
        Begin(Screens::SwoopMove);
        manager->ActivateScreen(a);
        Seconds(1.1);

        manager->ActivateScreen(b);
        Frames(framesIn);
        manager->ActivateScreen(c);
        // B's arrival jumps to its end before C is set up.
        EXPECT_FLOAT_EQ(Y(b), 0.0f);
        EXPECT_FLOAT_EQ(Y(c), -1500.0f);
        Seconds(1.2);

        EXPECT_TRUE(Active(c));
        EXPECT_FLOAT_EQ(Y(c), 0.0f);
        EXPECT_FALSE(Active(a));
        EXPECT_FALSE(Active(b));
        EXPECT_EQ(manager->PreviousScreen(), c);
        EXPECT_EQ(manager->CurrentScreen(), c);

        // The next switch takes C out, as after any other one.
        manager->ActivateScreen(a);
        Seconds(1.2);
        EXPECT_TRUE(Active(a));
        EXPECT_FALSE(Active(c));
        EXPECT_EQ(manager->PreviousScreen(), a);
    }
}

TEST_F(UIManagerTest, GoingBackToTheLeavingScreenKeepsItShown) {
    Begin(Screens::SwoopMove);
    manager->ActivateScreen(a);
    Seconds(1.1);
    manager->ActivateScreen(b);
    Frames(10);  // A is on its way out
    manager->ActivateScreen(a);
    Seconds(1.2);
    EXPECT_TRUE(Active(a));
    EXPECT_FLOAT_EQ(Y(a), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(a), 1.0f);
    EXPECT_FALSE(Active(b));
    EXPECT_EQ(manager->PreviousScreen(), a);
}

TEST_F(UIManagerTest, DestroyedPreviousScreenIsSkipped) {
    for (Screens type : {Screens::Simple, Screens::SwoopMove, Screens::SwoopScale}) {
        SCOPED_TRACE(int(type));
        Begin(type);
        manager->ActivateScreen(a);
        Seconds(1.1);
        DestroyImmediate(a->GetSceneObject());

        manager->ActivateScreen(b);
        Seconds(1.1);
        EXPECT_TRUE(Active(b));
        EXPECT_EQ(manager->PreviousScreen(), b);

        // Later switches still take the screen before them out.
        manager->ActivateScreen(c);
        Seconds(1.1);
        EXPECT_TRUE(Active(c));
        EXPECT_FALSE(Active(b));
        a = MakeScreen("A", false);
        manager->ActivateScreen(a);
        Seconds(1.1);
    }
}

TEST_F(UIManagerTest, ScreenWithoutCanvasGroupMovesWithoutFading) {
    Begin(Screens::SwoopMove);
    DestroyImmediate(*b->GetComponent<CanvasGroup>());
    manager->ActivateScreen(b);
    Seconds(1.1);
    EXPECT_TRUE(Active(b));
    EXPECT_FLOAT_EQ(Y(b), 0.0f);
    EXPECT_FALSE(Active(privacy));
}

// A screen with nothing to slide (no RectTransform) is shown at once, fully opaque, and taken
// out at once when the next screen comes in; both are logged as faults of the scene.
TEST_F(UIManagerTest, ScreenWithoutRectTransformIsShownAndTakenOutAtOnce) {
    Begin(Screens::SwoopMove);
    manager->ActivateScreen(a);
    Seconds(1.1);
    DestroyImmediate(*b->GetComponent<RectTransform>());
    manager->ActivateScreen(b);
    EXPECT_TRUE(Active(b));
    EXPECT_FLOAT_EQ(Alpha(b), 1.0f);
    EXPECT_TRUE(
        LogCapture().Contains(LogLevel::Error, "has no RectTransform to slide; shown at once"));
    Seconds(1.1);
    EXPECT_FALSE(Active(a)) << "the screen before it still goes";

    manager->ActivateScreen(c);
    Frames(2);  // C's slide has started: B goes at once
    EXPECT_FALSE(Active(b));
    EXPECT_TRUE(Active(c));
    EXPECT_TRUE(
        LogCapture().Contains(LogLevel::Error, "has no RectTransform to slide; hidden at once"));
    Seconds(1.1);
    EXPECT_EQ(manager->PreviousScreen(), c);
}

TEST_F(UIManagerTest, ScoreUpdatePrintsWholeCashWithoutSeparators) {
    Begin(Screens::Simple);
    SceneObject& textObject = SceneObject::Create("Cash", canvas);
    manager->gameplayeScoreText = &textObject.AddComponent<Text>();
    const std::pair<float, const char*> cases[] = {{0, "0"}, {1234, "1234"}, {9999999, "9999999"}};
    for (auto [cash, shown] : cases) {
        manager->ScoreUpdate(cash);
        EXPECT_EQ(manager->gameplayeScoreText->GetText(), shown);
    }
}
