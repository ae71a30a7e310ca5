// The shipped gameplay scene's settings, headless: from the first frame of a session the Music
// and Vibration toggles show what is stored, the music plays only when it is on, and the music
// plays at the volume the settings slider shows.
#include <gtest/gtest.h>

#include "apps/stuntdrive/ContentTypes.h"
#include "game/flow/GameManager.h"
#include "game/state/GlobalManager.h"
#include "game/ui/UIManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/SceneObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scrollbar.h"
#include "support/EngineFixture.h"

using namespace Platform;
using Game::UI::ButtonIcon;
using Game::UI::UIManager;
using Global::GlobalManager;

namespace {

struct Stored {
    bool music, vibration;
};

class SettingsScene : public TestSupport::EngineFixture,
                      public ::testing::WithParamInterface<Stored> {
protected:
    // A returning player's session: privacy accepted and the settings as a previous session
    // left them, then the shipped scene loaded and run for a frame.
    SettingsScene() {
        GlobalManager::Reset();
        StuntDrive::RegisterContentTypes();
        Prefs::SetInt("Privacy", GlobalManager::Marker);
        GlobalManager::SetIsMusic(GetParam().music);
        GlobalManager::SetIsVibrate(GetParam().vibration);
        auto error = SceneFile::Load("scenes/Gameplay.json", E().Scenes().ActiveScene());
        EXPECT_FALSE(error) << error->file << ": " << error->objectPath << ": " << error->message;
        Frames(1);
    }
    SceneObject* Find(const std::string& path) { return E().Scenes().FindObject(path); }
    void Press(const std::string& path) {
        SceneObject* o = Find(path);
        ASSERT_TRUE(o && o->ActiveInHierarchy()) << path;
        ASSERT_TRUE(o->GetComponent<Button>()->Press()) << path;
        Frames(1);
    }
    // "on", "off", or what else the toggle's button shows.
    static std::string Shows(const ButtonIcon& icon) {
        const std::string sprite = icon.Button->Sprite().path;
        return sprite == icon.OnButtonIcon.path    ? "on"
               : sprite == icon.OffButtonIcon.path ? "off"
                                                   : sprite;
    }
    static std::string State(bool on) { return on ? "on" : "off"; }
    AudioSource& Music() { return *Game::Managers::GameManager::Instance->audioSource; }
    Scrollbar& Slider() { return *Find("Canvas/Settings/Volume")->GetComponent<Scrollbar>(); }
};

TEST_P(SettingsScene, TheTogglesAndTheMusicFollowTheStoredSettingsFromTheFirstFrame) {
    const Stored stored = GetParam();
    UIManager& ui = *UIManager::Instance;
    EXPECT_EQ(Shows(ui.soundButtonIcon), State(stored.music));
    EXPECT_EQ(Shows(ui.vibrateButtonIcon), State(stored.vibration));
    EXPECT_EQ(Music().IsPlaying(), stored.music);
    // The slider's value is the volume played, before Settings ever opens and after.
    const float volume = Music().Volume();
    EXPECT_FLOAT_EQ(volume, Slider().Value());
    Press("Canvas/Menu/Settings");
    EXPECT_FLOAT_EQ(Music().Volume(), volume);
    EXPECT_EQ(Shows(ui.soundButtonIcon), State(stored.music));

    // The first press of each toggle shows the flipped setting.
    Press("Canvas/Settings/Music");
    Press("Canvas/Settings/Vibration");
    EXPECT_EQ(GlobalManager::IsMusic(), !stored.music);
    EXPECT_EQ(GlobalManager::IsVibrate(), !stored.vibration);
    EXPECT_EQ(Shows(ui.soundButtonIcon), State(!stored.music));
    EXPECT_EQ(Shows(ui.vibrateButtonIcon), State(!stored.vibration));
    EXPECT_EQ(Music().IsPlaying(), !stored.music);
    EXPECT_EQ(LogCapture().Count(LogLevel::Error, ""), 0u);
}

INSTANTIATE_TEST_SUITE_P(Stored, SettingsScene,
                         ::testing::Values(Stored{true, true}, Stored{false, false},
                                           Stored{false, true}),
                         [](const auto& info) {
                             return std::string(info.param.music ? "MusicOn" : "MusicOff") +
                                    (info.param.vibration ? "VibrationOn" : "VibrationOff");
                         });

}  // namespace
