#include <gtest/gtest.h>

#include "game/ui/DisableScreenAfterFadeOut.h"
#include "game/ui/UIManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

using namespace Platform;
using Game::UI::UIManager;

namespace {

// The overlay on a canvas beside one other panel, and a screen manager whose fade time it takes.
class FadeOverlayTest : public TestSupport::EngineFixture {
protected:
    FadeOverlayTest() {
        SceneObject& canvas = SceneObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        object = &SceneObject::Create("Overlay", &canvas);
        object->SetActive(false);
        object->AddComponent<RectTransform>().Stretch();
        image = &object->AddComponent<Image>();
        group = &object->AddComponent<CanvasGroup>();
        overlay = &object->AddComponent<DisableScreenAfterFadeOut>();
        overlay->fadeImage = image;
        overlay->canvasGroup = group;
        SceneObject::Create("Panel", &canvas).AddComponent<RectTransform>();

        manager = &SceneObject::Create("UIManager").AddComponent<UIManager>();
        manager->swoopScreen.fadeTime = 0.5f;
        Frames(1);
    }

    bool Active() const { return object->ActiveSelf(); }
    // Frames until the overlay deactivates itself (at most `limit`).
    int FramesUntilGone(int limit = 600) {
        for (int n = 1; n <= limit; ++n) {
            Frames(1);
            if (!Active())
                return n;
        }
        return -1;
    }

    SceneObject* object = nullptr;
    Image* image = nullptr;
    CanvasGroup* group = nullptr;
    DisableScreenAfterFadeOut* overlay = nullptr;
    UIManager* manager = nullptr;
};

}  // namespace

TEST_F(FadeOverlayTest, FirstActivationFadesOverPointTwoSecondsThenTheManagersTime) {
    object->SetActive(true);
    EXPECT_EQ(object->SiblingIndex(), 1);  // moved above the panel
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    int first = FramesUntilGone();
    EXPECT_GE(first, 11);  // 0.2 s at 60 frames a second
    EXPECT_LE(first, 12);
    EXPECT_FLOAT_EQ(overlay->FadeTime(), 0.5f);
    EXPECT_GT(group->Alpha(), 0.2f);  // it vanishes just above 0.2, never at 0

    object->SetActive(true);
    int second = FramesUntilGone();
    EXPECT_GE(second, 29);
    EXPECT_LE(second, 30);
}

TEST_F(FadeOverlayTest, AlphaFallsStraightTowardsPointTwoOnScaledTime) {
    object->SetActive(true);
    FramesUntilGone();  // the first run's set-up is behind it
    object->SetActive(true);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    Frames(15);  // halfway through 0.5 s
    EXPECT_NEAR(group->Alpha(), 0.6f, 0.01f);

    // Paused: nothing moves, however long.
    Time::SetTimeScale(0);
    Frames(1);  // shows the time the last running frame added
    float paused = group->Alpha();
    Frames(300);
    EXPECT_TRUE(Active());
    EXPECT_FLOAT_EQ(group->Alpha(), paused);

    // Slow motion stretches the rest: 0.25 s of fade at half speed.
    Time::SetTimeScale(0.5f);
    int rest = FramesUntilGone();
    EXPECT_GE(rest, 29);
    EXPECT_LE(rest, 31);
}

TEST_F(FadeOverlayTest, StartFadeOutUsesItsOwnDuration) {
    object->SetActive(true);
    FramesUntilGone();
    object->SetActive(true);
    overlay->StartFadeOut(1.0f);  // replaces the fade the activation started
    int frames = FramesUntilGone();
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 60);
}

TEST_F(FadeOverlayTest, MissingCanvasGroupIsLoggedAndKeepsTheShortFade) {
    DestroyImmediate(*group);
    overlay->canvasGroup = {};
    object->SetActive(true);
    Frames(1);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Canvas Group is Missing!"));
    EXPECT_FLOAT_EQ(overlay->FadeTime(), 0.2f);
    EXPECT_GT(FramesUntilGone(), 0);  // it still goes away
}
