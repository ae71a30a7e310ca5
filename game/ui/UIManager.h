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
// Reached through the static Instance: the first manager created, or a newer one once that was
// destroyed; never cleared. Relies on the scene setting the fields; a missing one is logged and
// the step that needs it skipped.
#pragma once

#include <vector>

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

class UIManager : public Platform::Component {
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

    void Start() override;

    // Brings `screen` in with the configured transition and takes the previous screen out.
    void ActivateScreen(Screen screen);
    // Writes the HUD cash figure (a whole number prints without decimals: 1234).
    void ScoreUpdate(float score);

    // Sound effects are on unless the "SFX" preference holds something other than "True".
    static bool SoundEffectsOn();

private:
    void PlayScreenSound();
    void SimpleScreen(const Screen& screen);
    void TweenIn(const Screen& screen, float fadeTime);
    void TweenOut(const Screen& screen, float fadeTime);
    void DisablePrevScreen();
    // The in-transition's start callbacks.
    void SwoopMoveStarted(float fadeTime);
    void SwoopScaleStarted(float fadeTime);

    Screen privacyScreen;

    // Private Members
    Platform::Tween tweenInScreen;
    Platform::Tween tweenOutScreen;
    Screen previousScreen;
    Screen currentScreen;
};

}  // namespace Game::UI
