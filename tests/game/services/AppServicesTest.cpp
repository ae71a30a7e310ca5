// Idle quit, the store rating link and the app configuration behind it.
#include <gtest/gtest.h>

#include "game/services/AppConfig.h"
#include "game/services/AppRating.h"
#include "game/services/CloseOnIdle.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

using Platform::LogLevel;
using Velkar::AppConfig;
using Velkar::CloseOnIdle;

namespace {

// Gives each test a scene with one object that carries the idle watcher. The fixture is built anew
// for each test, so the idle time starts from zero and the waits in a test can be added up
// directly.
class IdleClose : public TestSupport::EngineFixture {
protected:
    IdleClose() {
        E().Scenes().CreateScene("Game");
        Platform::SceneObject::Create("Watcher").AddComponent<CloseOnIdle>();
    }
    bool Quit() { return E().App().QuitRequested(); }
    // Finger 1 stays down until Touch(false) ends it, so any time that passes in between counts as
    // a resting finger. The release also begins a new input frame at once, without waiting for the
    // next Seconds call.
    void Touch(bool down) {
        if (down)
            E().GetInput().SetTouch({.fingerId = 1});
        else {
            E().GetInput().EndTouch(1);
            E().GetInput().BeginFrame();
        }
    }
};

// The limit is 360 s, checked from both sides: no quit at 359.9 s, a quit at 360.1 s. With the
// time scale at 0, scaled time stands still, so only unscaled time can reach it.
TEST_F(IdleClose, QuitsAfterSixMinutesOfUnscaledTimeWhateverTheTimeScale) {
    Platform::Time::SetTimeScale(0);  // a paused game is still idle
    Seconds(359.9);
    EXPECT_FALSE(Quit());
    Seconds(0.2);
    EXPECT_TRUE(Quit());
    // The logged text is matched as it stands, so changing the message in the watcher means
    // changing it here too.
    EXPECT_EQ(LogCapture().Count(LogLevel::Error, "aaaInteracted_Bef close"), 1);
    Seconds(1);  // frames until the program ends do not repeat the line
    EXPECT_EQ(LogCapture().Count(LogLevel::Error, "aaaInteracted_Bef close"), 1);
}

TEST_F(IdleClose, TouchesRenewTheDeadlineAndARestingFingerNeverQuits) {
    Seconds(300);
    Touch(true);
    // The rest alone is longer than the limit. If only the moment of touching down counted, the
    // quit would come 360 s into it.
    Seconds(600);  // the finger rests on the screen throughout
    EXPECT_FALSE(Quit());
    Touch(false);
    // The six minutes start again when the finger lifts: 359 s later the program still runs, and
    // at 360.1 s it quits.
    Seconds(359);
    EXPECT_FALSE(Quit());
    Seconds(1.1);
    EXPECT_TRUE(Quit());
}

// The key and the mouse button go down at 200 s. If they counted, the deadline would move to 560
// s; the quit at 360.1 s shows that it did not.
TEST_F(IdleClose, KeysAndMouseAreNoInteraction) {
    Seconds(200);
    E().GetInput().SetKey(Platform::Key::W, true);
    E().GetInput().SetMouseButton(0, true);
    Seconds(160.1);
    EXPECT_TRUE(Quit());
}

TEST_F(IdleClose, AResumeAfterALongAbsenceDoesNotQuitInTheFirstFrame) {
    Seconds(100);
    // A real backgrounded app runs no frames: the clock jumps by an hour in one step.
    E().App().SetPaused(true);
    // The clock goes from 100 s to 3700 s with no frame in between. Against the old deadline of
    // 360 s, the first frame after the resume would quit at once.
    E().GetTimeState().unscaledTime += 3600;
    E().App().SetPaused(false);
    Frames(1);
    EXPECT_FALSE(Quit());
    // The resume grants a full new six minutes, not just the 260 s that were left before the
    // pause.
    Seconds(359);
    EXPECT_FALSE(Quit());
    Seconds(1.1);
    EXPECT_TRUE(Quit());
}

TEST_F(IdleClose, SurvivesASingleSceneLoad) {
    // The registered scene builds nothing, so a watcher found after the load can only be the one
    // made by the fixture.
    E().Scenes().Register("Other", 1, [](Platform::Scene&) { return true; });
    E().Scenes().LoadSceneNow("Other");
    EXPECT_NE(E().Scenes().FindObject("Watcher"), nullptr);
    // Finding the object is not enough: it must also still be counting and able to quit after the
    // load.
    Seconds(360.1);
    EXPECT_TRUE(Quit());
}

using AppServices = TestSupport::EngineFixture;

TEST_F(AppServices, DirectlyOpenAppendsTheIdentifierUnchanged) {
    AppConfig config;
    config.storePageUrl = "https://store.example/details?id=";
    // The shared configuration outlives the test, so ResetShared at the end keeps this address out
    // of later tests.
    AppConfig::SetShared(config);
    E().App().SetIdentifier("com.example.stunt_drive2");
    E().Scenes().CreateScene("Game");
    auto& rating = Platform::SceneObject::Create("Rate").AddComponent<AppRating>();
    rating.Review();
    // Review on its own opens no address, so the single one counted below comes from DirectlyOpen.
    EXPECT_TRUE(E().App().OpenedUrls().empty());
    rating.DirectlyOpen();
    ASSERT_EQ(E().App().OpenedUrls().size(), 1u);
    EXPECT_EQ(E().App().OpenedUrls()[0],
              "https://store.example/details?id=com.example.stunt_drive2");
    AppConfig::ResetShared();
}

TEST_F(AppServices, DirectlyOpenWithoutAStorePageOpensNothingAndSaysWhy) {
    // A default configuration has no store page. The error has to name the field, so that whoever
    // reads the log knows what to fill in.
    AppConfig::SetShared(AppConfig{});
    E().Scenes().CreateScene("Game");
    Platform::SceneObject::Create("Rate").AddComponent<AppRating>().DirectlyOpen();
    EXPECT_TRUE(E().App().OpenedUrls().empty());
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "storePageUrl"));
    AppConfig::ResetShared();
}

TEST_F(AppServices, TheShippedConfigurationIsValid) {
    auto loaded = AppConfig::LoadFile(AppConfig::DefaultPath());
    EXPECT_EQ(loaded.error, "");
    // The app identifier is appended directly to this address, so it has to end where the value of
    // the id parameter begins.
    EXPECT_TRUE(loaded.config.storePageUrl.ends_with("id="));
    EXPECT_TRUE(loaded.config.privacyPolicyUrl.starts_with("https://"));
}

TEST_F(AppServices, BadConfigurationNamesTheFileAndTheField) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"{", "app.json:1:2: syntax error: "},
        {"[]", "app.json: must hold an object"},
        {R"({"privacyPolicyUrl": "https://a.example/p"})", "app.json: storePageUrl: missing"},
        {R"({"storePageUrl": 5, "privacyPolicyUrl": "https://a.example/p"})",
         "app.json: storePageUrl: must be a text"},
        {R"({"storePageUrl": "https://a.example/?q=", "privacyPolicyUrl": "https://a.example/p"})",
         "app.json: storePageUrl: must end in \"id=\""},
        {R"({"storePageUrl": "file:///etc/passwd?id=", "privacyPolicyUrl": "https://a.example/p"})",
         "app.json: storePageUrl: must be an http or https address"},
        {R"({"storePageUrl": "https://a.example/?id=", "privacyPolicyUrl": "javascript:x"})",
         "app.json: privacyPolicyUrl: must be an http or https address"},
        {R"({"storePageUrl": "https://a.example/?id=", "privacyPolicyUrl": "https://a.example/p",
             "extra": 1})",
         "app.json: extra: not a field"},
    };
    for (const auto& c : cases) {
        auto loaded = AppConfig::Parse(c.text, "app.json");
        // Only the start is compared, which leaves the rest of the JSON parser's wording free.
        EXPECT_TRUE(loaded.error.starts_with(c.error)) << c.text << " -> " << loaded.error;
        // A failed parse returns neither address, even when one of them was good: the row without
        // storePageUrl has a valid privacyPolicyUrl, and that comes back empty too.
        EXPECT_EQ(loaded.config.storePageUrl, "") << c.text;
        EXPECT_EQ(loaded.config.privacyPolicyUrl, "") << c.text;
    }
    EXPECT_EQ(AppConfig::LoadFile("/nonexistent/app.json").error,
              "/nonexistent/app.json: cannot be read: No such file or directory");
}

}  // namespace
