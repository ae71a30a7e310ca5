/*
 * Runs the HUD widgets against the engine's clock and checks what they leave behind: label text,
 * the hold on the car, sibling order and music volume. Most cases get their element from the
 * fixture's helper, inactive, fill in the widget's fields, and then activate it, since activation
 * is what starts a widget. Time then moves in measured amounts that stop just before and just
 * after a change is due. Several cases also set the time scale to zero to show that a widget
 * stands still with the game.
 */
#include <gtest/gtest.h>

#include "game/hud/AutoDisable.h"
#include "game/hud/Counter.h"
#include "game/hud/DisplayTimer.h"
#include "game/hud/HudTypes.h"
#include "game/hud/Score.h"
#include "game/hud/SetLastSibling.h"
#include "game/hud/SoundController.h"
#include "platform/engine/Time.h"
#include "platform/ui/Scrollbar.h"
#include "support/GameSceneFixture.h"

using namespace FlowTest;
using Platform::Time;

namespace {

class HudWidgets : public GameSceneFixture {
protected:
    HudWidgets() { RegisterHudTypes(); }

    // A text element with the widget on the same object (built inactive, as in a scene).
    template <class T>
    T& Widget(const std::string& name, Platform::Text*& text) {
        // The label goes back through the reference argument and the widget through the return
        // value, so a test may read its pointer only after this call.
        text = &MakeText(name, canvas);
        text->GetSceneObject().SetActive(false);
        return text->GetSceneObject().AddComponent<T>();
    }
};

TEST_F(HudWidgets, TheCountdownHoldsTheCarForThreeSecondsAndVanishesAtGo) {
    Platform::Text* text = nullptr;
    Widget<Counter>("Countdown", text);
    SceneObject& object = text->GetSceneObject();
    object.SetActive(true);
    EXPECT_TRUE(Body().IsKinematic());
    EXPECT_EQ(text->GetText(), "3");
    // The waits add up to 1.01, 2.01, 2.96 and 3.06 seconds, so the last two checks close in on
    // the release at three seconds from both sides.
    Seconds(1.01);
    EXPECT_EQ(text->GetText(), "2");
    Seconds(1);
    EXPECT_EQ(text->GetText(), "1");
    Seconds(0.95);
    EXPECT_TRUE(Body().IsKinematic());
    Seconds(0.1);
    EXPECT_FALSE(Body().IsKinematic());
    EXPECT_EQ(text->GetText(), "Go");
    EXPECT_FALSE(object.ActiveSelf());

    // Deactivated mid-count: the car stays held; the next activation starts over.
    object.SetActive(true);
    Seconds(1.5);
    object.SetActive(false);
    // Only 1.5 seconds of the count were left, so a count that ran on while inactive would have
    // freed the car within this wait.
    Seconds(5);
    EXPECT_TRUE(Body().IsKinematic());
    object.SetActive(true);
    EXPECT_EQ(text->GetText(), "3");
    Seconds(3.05);
    EXPECT_FALSE(Body().IsKinematic());
}

TEST_F(HudWidgets, TheCountdownStandsStillWhilePaused) {
    Platform::Text* text = nullptr;
    Widget<Counter>("Countdown", text).GetSceneObject().SetActive(true);
    Time::SetTimeScale(0);
    Seconds(10);
    EXPECT_EQ(text->GetText(), "3");
    EXPECT_TRUE(Body().IsKinematic());
    Time::SetTimeScale(0.5f);  // slow motion: a second lasts two
    // At half speed 1.9 seconds are 0.95 of game time, and the next 0.2 bring it to 1.05, just
    // past the first tick.
    Seconds(1.9);
    EXPECT_EQ(text->GetText(), "3");
    Seconds(0.2);
    EXPECT_EQ(text->GetText(), "2");
}

TEST_F(HudWidgets, TheTimerRunsItsOwnClock) {
    Platform::Text* text = nullptr;
    auto& timer = Widget<DisplayTimer>("Timer", text);
    timer.timer = text;
    text->GetSceneObject().SetActive(true);
    // Hands the engine the given time and returns the label, so each expected string follows from
    // the sum of the steps so far.
    auto step = [&](double seconds) {
        E().Step(seconds);
        return text->GetText();
    };
    EXPECT_EQ(step(0.117), "0:0:117");
    // A timer second is 840 ms: 100 up to 940.
    step(0.3);
    step(0.3);
    EXPECT_EQ(step(0.223), "0:0:940");
    // Each round adds 300 + 300 + 240 = 840 ms, one timer second, so 59 rounds lead from 0:0:940
    // to 0:59:940.
    for (int s = 1; s < 60; ++s) {
        step(0.3);
        step(0.3);
        step(0.24);
    }
    // 940 + 312 = 1252, and taking off 840 leaves 412.
    EXPECT_EQ(step(0.312), "0:60:412") << "60 shows for one timer second";
    step(0.3);
    EXPECT_EQ(step(0.228), "0:60:940");
    // 940 + 16 = 956 passes the limit, leaving 956 - 840 = 116, and only now does 60 become a
    // minute.
    EXPECT_EQ(step(0.016), "1:0:116");
    Time::SetTimeScale(0);
    EXPECT_EQ(step(0.2), "1:0:116");
}

TEST_F(HudWidgets, TheCashTextFollowsCashOnceASecond) {
    GlobalManager::SetCash(2500);
    Platform::Text* text = nullptr;
    auto& score = Widget<Mossgrove::Score>("Cash", text);
    score.SetTextMesh(text);
    text->GetSceneObject().SetActive(true);
    EXPECT_EQ(text->GetText(), "2500");
    GlobalManager::SetCash(2600);
    GlobalManager::SetCash(2700);
    // At 0.9 seconds the old amount must still show; the next wait reaches 1.05, past the refresh.
    Seconds(0.9);
    EXPECT_EQ(text->GetText(), "2500");
    Seconds(0.15);
    EXPECT_EQ(text->GetText(), "2700") << "only the later value of the second";
    Time::SetTimeScale(0);
    GlobalManager::SetCash(9);
    Seconds(3);
    EXPECT_EQ(text->GetText(), "2700");
}

TEST_F(HudWidgets, AutoDisableCountsDownInSentencesAndStartsOverWhenReopened) {
    Platform::Text* text = nullptr;
    auto& panel = Widget<AutoDisable>("Panel", text);
    panel.timerText = text;
    SceneObject& object = text->GetSceneObject();
    object.SetActive(true);
    const char* sentences[] = {"Auto Disable After 5 Seconds.", "Auto Disable After 4 Seconds.",
                               "Auto Disable After 3 Seconds.", "Auto Disable After 2 Seconds.",
                               "Auto Disable After 1 Second."};
    for (const char* sentence : sentences) {
        EXPECT_EQ(text->GetText(), sentence);
        Seconds(1);
    }
    // The five waits end right at the closing time, so two more frames give the panel room to
    // close.
    Frames(2);
    EXPECT_FALSE(object.ActiveSelf());

    object.SetActive(true);
    Seconds(2);
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(text->GetText(), sentences[0]);
}

TEST_F(HudWidgets, SetLastSiblingRaisesItsElementOnEveryActivation) {
    Platform::Text* text = nullptr;
    Widget<Mossgrove::SetLastSibling>("Popup", text);
    SceneObject& popup = text->GetSceneObject();
    // Moved to the front of the list first, so that only the activation can account for it being
    // last.
    popup.SetAsFirstSibling();
    popup.SetActive(true);
    EXPECT_EQ(popup.SiblingIndex(), int(canvas->ChildCount()) - 1);
    popup.SetActive(false);
    popup.SetAsFirstSibling();
    popup.SetActive(true);
    EXPECT_EQ(popup.SiblingIndex(), int(canvas->ChildCount()) - 1);
}

TEST_F(HudWidgets, TheVolumeScrollbarSetsTheMusicVolume) {
    Begin();
    SceneObject& o = SceneObject::Create("Volume", canvas);
    o.SetActive(false);
    o.AddComponent<Platform::RectTransform>();
    auto& bar = o.AddComponent<Platform::Scrollbar>();
    bar.SetValue(0.25f);
    auto& volume = o.AddComponent<SoundController>();
    o.SetActive(true);
    Frames(1);
    // The test never assigns the slider, so the controller must have found the scrollbar on its
    // own object.
    EXPECT_EQ(volume.slider.Get(), &bar);
    EXPECT_FLOAT_EQ(music->Volume(), 0.25f);
    bar.SetValue(0.8f);
    // Called by hand after the bar moves: this checks the copy from bar to music, not the wiring
    // of a change event.
    volume.SoundVolume();
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f);
}

}  // namespace
