// UIManager: the gameplay scene's one screen manager. It holds every full-screen panel, the
// floating stunt messages, the HUD texts, the interface sounds and the settings toggles, and
// switches screens: ActivateScreen brings the new screen in with the transition chosen in
// swoopScreen (instant under the fade overlay, slide up from below, shrink from ten times its
// size) and then takes the previous screen out and deactivates it.
//
// A screen is a full-screen panel: an Image whose object holds the panel's content, with a
// RectTransform and (for fading) a CanvasGroup on the same object. Panels are centred, so local
// position (0, 0, 0) and anchored position (0, 0) are the same resting place.
//
// Transition bookkeeping: `currentScreen` is the screen last passed to ActivateScreen;
// `previousScreen` is the one the next switch takes away. The instant switch moves it at once;
// the slides and scales move it when the out-transition ends (or is completed early by the next
// one). The in-transition's start callback starts the out-transition of whatever is the previous
// screen at that moment; callbacks run in the tween phase, after ActivateScreen returned.
//
// Quick successions stay consistent: an out-transition hands `previousScreen` to the screen whose
// arrival started it (not to whatever is current when it ends), and it never hides a screen that
// has been brought back in meanwhile. So when a new arrival completes a running out-transition at
// once, the screen that arrived last is the one taken out next. An arrival cut short before it
// started playing (two switches in one frame) never showed and never took anything out: its
// screen is deactivated. When there is nothing alive to take out, `previousScreen` moves on to
// the arriving screen, so one destroyed panel does not stop every later switch from hiding the
// screen before it.
//
// The menu, privacy, settings and advertisement parts of the screen manager live on this class
// too (UIManagerMenu.cpp), with its start-up routine: at the first run the settings toggles take
// the stored settings and the music the volume control's value, the privacy screen shows until
// the privacy notice was accepted ("Privacy" holds 6676), else the menu opens; 1.5 s later the ad
// controller is asked for the top banner.
//
// Reached through the static Instance: the first manager created, or a newer one once that was
// destroyed; never cleared. Relies on the scene setting the fields; a missing one is logged and
// the step that needs it skipped.
#pragma once

#include <string_view>
#include <vector>

#include "game/ads/AdsResult.h"
#include "game/interaction/ICutsceneCallBack.h"
#include "game/ui/ButtonIcon.h"
#include "game/ui/SwoopScreen.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class DisableScreenAfterFadeOut;
class CoinRewardAnimated;

namespace Game::UI {

using Screen = Platform::Ref<Platform::Image>;

class UIManager : public Platform::Component, public Game::Interaction::ICutsceneCallBack {
public:
    // One floating stunt message: its panel and its text, animated by the stunt scoring.
    struct FloatingMessage {
        Platform::Ref<Platform::Image> floatingImage;
        Platform::Ref<Platform::Text> floatingText;
    };

    UIManager();

    static Platform::Ref<UIManager> Instance;

    std::string SceneName = "Gameplay";

    // Swoop Screen Animations
    SwoopScreen swoopScreen;

    // Screen References
    Screen menuScreen;
    Screen modeScreen;
    Screen levelScreen;
    Screen loadingScreen;
    Screen gameplayScreen;
    Screen missionScreen;
    Screen settingScreen;
    Screen completeScreen;
    Screen failScreen;
    // Room made in each floating message's text for what the stunts write there.
    static constexpr size_t kFloatingTextRoom = 64;
    FloatingMessage floatingSpeedMessage;
    FloatingMessage floatingJumpMessage;
    FloatingMessage floatingDriftMessage;
    Screen rewardedScreen;
    Screen rewardedReceivedScreen;
    Platform::Ref<Platform::Image> progressFillBar;
    Platform::Ref<Platform::Text> progressFillText;
    Platform::Ref<DisableScreenAfterFadeOut> disableScreen;
    Platform::Ref<CoinRewardAnimated> rewardAnimated;
    std::vector<Platform::Ref<Platform::Image>> disableObjects;

    // TextBox References
    Platform::Ref<Platform::Text> counterText;
    Platform::Ref<Platform::Text> gameplayeScoreText;
    Platform::Ref<Platform::Text> levelScoreText;

    // Sound References
    Platform::AudioClipRef buttonSound;
    Platform::AudioClipRef screenSound;
    Platform::AudioClipRef winSound;
    Platform::AudioClipRef failSound;

    // Plays every interface sound; hidden from the editor.
    Platform::Ref<Platform::AudioSource> audioSource;

    ButtonIcon vibrateButtonIcon;
    ButtonIcon soundButtonIcon;

    // The privacy panel: editor-set, and the first previous screen.
    const Screen& PrivacyScreen() const { return privacyScreen; }
    void SetPrivacyScreen(Screen screen) { privacyScreen = std::move(screen); }
    const Screen& PreviousScreen() const { return previousScreen; }
    const Screen& CurrentScreen() const { return currentScreen; }

    void Awake() override;
    // Fills audioSource, shows the stored settings and runs the start-up routine
    // (UIManagerMenu.cpp).
    void Start() override;

    // Brings `screen` in with the configured transition and takes the previous screen out.
    void ActivateScreen(Screen screen);
    // Writes the HUD cash figure (a whole number prints without decimals: 1234).
    void ScoreUpdate(float score);

    // Sound effects are on unless the "SFX" preference holds something other than "True".
    static bool SoundEffectsOn();

    // Menu flow, privacy and settings (UIManagerMenu.cpp). Button handlers; a missing ad
    // controller, audio source or editor reference is logged and that step skipped.
    // Records acceptance ("Privacy" = 6676), opens the menu, asks for the top banner.
    void PrivacyAccept();
    // Opens the configured privacy-policy page.
    void PrivacyRead();
    // Shows the consent form again so the player can change the choice (the Settings button
    // the form itself points to).
    void PrivacyChoices();
    // Plays `clip` (buttonSound when none) once on audioSource, if sound effects are on.
    void ButtonSound(const Platform::AudioClipRef& clip);
    void ButtonSound();
    // Stores the game mode chosen.
    void ModeButton(int num);
    // Loads the scene SceneName, replacing the open one.
    void Reset();
    // Asks the ad controller for an interstitial.
    void ShowInterstitial();
    // An interstitial at most once, while GlobalManager.OneSessionCall is clear.
    void ShowInterstitialMenu();
    // Asks for a rewarded ad that pays 1000 when watched (TestRewad).
    void ShowRewardedAd();
    void Quit();
    // Settings toggles: flip the stored setting, set the icon (and start or stop the music).
    void Vibration();
    void MusicButton();
    // Opens `address` in the system browser.
    void OpenLink(std::string_view address);
    // Shows (true) or hides (false) every element of disableObjects.
    void OffUI(bool value);
    // End of a cut-scene: a log line only.
    void CutsceneEndCall() override;

private:
    // At the first run: the settings toggles show the stored settings and the music takes the
    // volume of the settings' volume control.
    void ShowStoredSettings();
    // The start-up routine: privacy or menu, then the banner 1.5 s later.
    Platform::Routine Startup();
    // The rewarded ad's result: a finished ad pays through the main-thread executor.
    void TestRewad(AdsResult result);
    void RewardReceived();
    static void SetIcon(const ButtonIcon& icon, bool on, const char* operation);

    void PlayScreenSound();
    void SimpleScreen(const Screen& screen);
    void TweenIn(const Screen& screen, float fadeTime);
    // Takes `screen` out for the arrival of `arriving` (its slide or shrink, and its fade).
    void TweenOut(Screen screen, float fadeTime, const Screen& arriving);
    // End of an out-transition: hides `leaving` (unless it is current again) and makes the screen
    // that arrived the previous one.
    void DisablePrevScreen(const Screen& leaving, const Screen& arriving);
    // The in-transition's start callback: takes the previous screen out over `fadeTime`.
    void InTransitionStarted(const Screen& arriving, float fadeTime);

    Screen privacyScreen;

    // Private Members
    Platform::Tween tweenInScreen;
    Platform::Tween tweenOutScreen;
    Screen previousScreen;
    Screen currentScreen;
    Screen arrivingScreen_;  // the screen tweenInScreen brings in
};

}  // namespace Game::UI
