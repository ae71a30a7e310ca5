// The shipped menu and its settings, as a returning player meets them: the cash on the menu and
// on the driving screen, and the privacy choices the consent dialog promises.
#include <gtest/gtest.h>

#include "game/state/GlobalManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "tests/game/scenes/ShippedScenesFixture.h"

using namespace Platform;
using Global::GlobalManager;
using ShippedScenesTest::ShippedScenes;

namespace {

class ShippedMenu : public ShippedScenes {
public:
    std::string TextOf(const std::string& path) {
        SceneObject* o = Find(path);
        const Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->GetText() : "(no text at " + path + ")";
    }
};

// Ten million and more print as the whole number they are, on the menu and on the HUD.
TEST_F(ShippedMenu, ACashOfMillionsShowsAsItsWholeNumberOnTheMenuAndTheHud) {
    Prefs::SetInt("Privacy", GlobalManager::Marker);
    GlobalManager::SetCash(12345678);
    Boot();
    ASSERT_TRUE(Shown("Canvas/Menu"));
    EXPECT_EQ(TextOf("Canvas/Menu/Cash"), "12345678");
    for (const char* step :
         {"Canvas/Menu/Play", "Canvas/Mode/Free Ride", "Canvas/Level/Day City"}) {
        ASSERT_TRUE(Click(step)) << step;
        Frames(1);
    }
    Seconds(3.2);
    ASSERT_TRUE(Shown("Canvas/Gameplay"));
    EXPECT_EQ(TextOf("Canvas/Gameplay/Cash"), "12345678");
    EXPECT_EQ(Errors(), 0) << ErrorLines();
}

// Settings carry the control the consent form points to: it brings the form back, online, and
// the answer is recorded as at start-up; offline it says why nothing came.
TEST_F(ShippedMenu, PrivacyChoicesInSettingsShowTheConsentFormAgain) {
    BootOnline();
    Seconds(3.5);
    Frames(2);
    ASSERT_TRUE(Click("Canvas/Privacy/Accept"));
    Frames(30);
    ASSERT_TRUE(Click("Canvas/Menu/Settings"));
    Frames(30);
    ASSERT_FALSE(network->ConsentFormRequested());
    ASSERT_TRUE(Click("Canvas/Settings/Privacy Choices"));
    EXPECT_TRUE(network->ConsentFormRequested());
    network->DismissConsentForm();
    Frames(1);
    EXPECT_EQ(LogCapture().Count(LogLevel::Info, "Privacy: 6676"), 1);
    EXPECT_EQ(Prefs::GetInt("Privacy"), GlobalManager::Marker);
    EXPECT_TRUE(Shown("Canvas/Settings"));

    E().App().OverrideReachability(NetworkReachability::NotReachable);
    ASSERT_TRUE(Click("Canvas/Settings/Privacy Choices"));
    network->DismissConsentForm(Ads::FormError{2, "Network error: offline."});
    Frames(1);
    EXPECT_EQ(LogCapture().Count(LogLevel::Warning, "Privacy choices could not be shown"), 1);
    EXPECT_EQ(Errors(), 0) << ErrorLines();
}

}  // namespace
