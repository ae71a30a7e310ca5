/*
 * Covers the two ways a scene is brought in and the radial bar. The boot loader fills a bar over
 * its switch time and then replaces the boot scene, while LoadScene waits a second and adds the
 * world beside what is open. Three tiny scenes with one root object each are registered, so a load
 * can be recognised by scene name or by root. The radial tests stand apart: they need no scenes
 * and step the bar frame by frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/flow/LoadScene.h"
#include "game/flow/RadialProgressBar.h"
#include "game/flow/SceneLoader.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class LoadingTest : public TestSupport::EngineFixture {
protected:
    LoadingTest() {
        // Makes a scene builder for a given root name. The inner lambda copies the pointer, since
        // it runs long after this constructor has returned; the names are string literals, so the
        // pointer stays valid.
        auto builder = [](const char* root) {
            return [root](Scene& scene) {
                SceneObject::CreateIn(scene, root);
                return true;
            };
        };
        E().Scenes().Register("Boot", 0, builder("BootRoot"));
        E().Scenes().Register("SceneName", 1, builder("GameRoot"));
        E().Scenes().Register("Day Scene", 2, builder("WorldRoot"));
    }

    // Counts copies instead of testing for presence, because a scene can be loaded additively more
    // than once.
    int LoadedCopies(const std::string& name) {
        int n = 0;
        for (size_t i = 0; i < E().Scenes().LoadedCount(); ++i)
            n += E().Scenes().LoadedAt(i).Name() == name;
        return n;
    }

    // The boot screen: a canvas with the version text and the bar, and the loader.
    Loadings::SceneLoader& BootScreen(bool withVersionText = true) {
        E().Scenes().LoadSceneNow("Boot");
        SceneObject& canvas = SceneObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& bar = SceneObject::Create("Bar", &canvas);
        bar.AddComponent<RectTransform>();
        fillBar = &bar.AddComponent<Image>();
        fillBar->SetType(ImageType::Filled);
        fillBar->SetFillMethod(FillMethod::Horizontal);
        auto& loader = canvas.AddComponent<Loadings::SceneLoader>();
        // The loader gets its references before any frame runs, so its first frame already finds
        // them.
        loader.fillBar = fillBar;
        // Without the text the loader's reference stays null, and the countdown has to work all
        // the same.
        if (withVersionText) {
            SceneObject& version = SceneObject::Create("Version", &canvas);
            version.AddComponent<RectTransform>();
            versionText = &version.AddComponent<Text>();
            loader.versionText = versionText;
        }
        return loader;
    }

    Image* fillBar = nullptr;
    Text* versionText = nullptr;
};

}  // namespace

TEST_F(LoadingTest, BootBarFillsOverTheSwitchTimeThenTheGameSceneReplacesTheBoot) {
    E().App().SetVersion("1.0.3");
    BootScreen();
    Frames(1);
    EXPECT_EQ(versionText->GetText(), "V 1.0.3");
    EXPECT_LT(fillBar->FillAmount(), 0.01f);

    // With the default switch time of 5 s the fill is elapsed time over 5: 2.5 s gives 0.5, and
    // 4.9 s gives 0.98.
    Seconds(2.5);
    EXPECT_NEAR(fillBar->FillAmount(), 0.5f, 0.01f);
    Seconds(2.4);  // 4.9 s: nearly full, nothing requested yet
    EXPECT_GT(fillBar->FillAmount(), 0.97f);
    Frames(1);
    EXPECT_EQ(LoadedCopies("SceneName"), 0);
    EXPECT_EQ(LoadedCopies("Boot"), 1);

    Seconds(0.2);  // 5.1 s: the load was asked for at 5 s and is done
    EXPECT_EQ(LoadedCopies("SceneName"), 1);
    EXPECT_EQ(LoadedCopies("Boot"), 0);
    EXPECT_EQ(E().Scenes().FindObject("BootRoot"), nullptr);
}

TEST_F(LoadingTest, BootCountdownStandsStillWhilePausedAndRunsWithoutAVersionText) {
    auto& loader = BootScreen(false);
    // Shortened before the first frame, so the whole countdown runs over 2 s and the pause after 1
    // s falls halfway.
    loader.sceneSwitchTime = 2.0f;
    Frames(1);
    Seconds(1.0);
    Time::SetTimeScale(0);
    float halfway = fillBar->FillAmount();
    // Far longer than the second that is left, so a countdown in real time would have switched
    // scenes during the pause.
    Seconds(30);
    EXPECT_FLOAT_EQ(fillBar->FillAmount(), halfway);
    EXPECT_EQ(LoadedCopies("SceneName"), 0);
    Time::SetTimeScale(1);
    // 1.0 s before the pause and 1.1 s after it make 2.1 s of game time, just past the switch
    // time.
    Seconds(1.1);
    EXPECT_EQ(LoadedCopies("SceneName"), 1);
}

TEST_F(LoadingTest, BootCountdownStartsWhenTheComponentIsSwitchedOn) {
    auto& loader = BootScreen();
    loader.SetEnabled(false);
    // Twice the switch time. If the time spent switched off counted, the scene would change at
    // once on enabling instead of 5 s later.
    Seconds(10);
    EXPECT_EQ(LoadedCopies("SceneName"), 0);
    loader.SetEnabled(true);
    Seconds(4.9);
    EXPECT_EQ(LoadedCopies("SceneName"), 0);
    Seconds(0.2);
    EXPECT_EQ(LoadedCopies("SceneName"), 1);
}

TEST_F(LoadingTest, LoadSceneAddsTheWorldAfterASecondAndAgainOnEveryPress) {
    E().Scenes().LoadSceneNow("SceneName");
    // Adding the component is enough to start the first load; no button is pressed before the
    // first check.
    auto& loader = SceneObject::Create("Loader").AddComponent<LoadScene>();
    Seconds(0.95);
    EXPECT_EQ(LoadedCopies("Day Scene"), 0);
    Seconds(0.1);
    EXPECT_EQ(LoadedCopies("Day Scene"), 1);
    EXPECT_EQ(LoadedCopies("SceneName"), 1);  // added, not replaced

    // Nothing holds back a repeated request here: the world already being open does not stop a
    // second copy.
    loader.LoadSceneButton();
    Seconds(1.05);
    EXPECT_EQ(LoadedCopies("Day Scene"), 2);
}

namespace {

class RadialTest : public TestSupport::EngineFixture {
protected:
    RadialTest() {
        SceneObject& canvas = SceneObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        object = &SceneObject::Create("Radial", &canvas);
        // The bar starts when its object is activated, so the object is kept inactive until its
        // references are set and the test chooses the moment.
        object->SetActive(false);
        object->AddComponent<RectTransform>();
        image = &object->AddComponent<Image>();
        image->SetType(ImageType::Filled);
        // The text is a sibling of the bar and not its child, so it stays visible with its last
        // words when the bar hides itself.
        SceneObject& label = SceneObject::Create("Percent", &canvas);
        label.AddComponent<RectTransform>();
        percent = &label.AddComponent<Text>();
        bar = &object->AddComponent<RadialProgressBar>();
        bar->image = image;
        bar->loadingpercent = percent;
    }

    SceneObject* object = nullptr;
    Image* image = nullptr;
    Text* percent = nullptr;
    RadialProgressBar* bar = nullptr;
};

// "0%" to "100%": whole digits and the percent sign.
bool WholePercent(const std::string& s) {
    // The length is tested first, because back() must not be called on an empty string. Two to
    // four characters fit one to three digits and the sign.
    if (s.size() < 2 || s.size() > 4 || s.back() != '%')
        return false;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
    }
    return true;
}

}  // namespace

TEST_F(RadialTest, FillsInThreeSecondsThroughWholePercentagesThenShowsDoneAndHides) {
    // A leftover fill, to show that activation itself empties the bar before any frame has run.
    image->SetFillAmount(0.7f);
    object->SetActive(true);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.0f);

    int frames = 0;
    float lastFill = 0;
    // The limit of 400 frames ends the loop if the bar never hides; a full run takes fewer than
    // half as many.
    while (object->ActiveSelf() && frames < 400) {
        // Taken before the step, so after the loop it holds the fill from just before the last
        // frame: 178 / 180 = 0.989, still under the 0.99 limit.
        lastFill = image->FillAmount();
        Frames(1);
        ++frames;
        if (object->ActiveSelf()) {
            ASSERT_TRUE(WholePercent(percent->GetText())) << percent->GetText();
        }
        // 90 frames of 1/180 each make exactly half.
        if (frames == 90) {
            EXPECT_EQ(percent->GetText(), "50%");
        }
    }
    // The frame the fill first passes 0.99 (frame 179 of 1/180 each) is the last.
    EXPECT_EQ(frames, 179);
    EXPECT_LE(lastFill, 0.99f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);
    EXPECT_EQ(percent->GetText(), "Done!");

    // Activated again, it starts over from empty.
    object->SetActive(true);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.0f);
    // One frame is 1/180, or 0.56 percent, and reads 1%: the figure is not simply cut down to a
    // whole number.
    Frames(1);
    EXPECT_EQ(percent->GetText(), "1%");
}

TEST_F(RadialTest, LongFramePastFullEndsAtExactlyFull) {
    object->SetActive(true);
    // Set after activation, which would have emptied it again.
    image->SetFillAmount(0.98f);
    // 0.25 s at a third per second adds 0.083, which would take the fill to 1.063; it has to end
    // at 1.
    E().Step(0.25);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);
    EXPECT_EQ(percent->GetText(), "Done!");
    EXPECT_FALSE(object->ActiveSelf());
}

TEST_F(RadialTest, AMissingTextIsReportedOnceAndNothingFills) {
    bar->loadingpercent = {};
    object->SetActive(true);
    // Many frames with the reference still empty: an error repeated per frame would be counted 30
    // times.
    Frames(30);
    EXPECT_EQ(LogCapture().Count(LogLevel::Error, "is missing its loadingpercent text"), 1);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.0f);
    EXPECT_TRUE(object->ActiveSelf());
}
