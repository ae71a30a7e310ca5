// The screen manager's menu flow: start-up, privacy, button sounds, settings toggles, the ad
// buttons with their reward, scene reset, quitting, links and the group show/hide.
#include <string>

#include "game/ads/AdsController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Missing.h"
#include "game/hud/SoundController.h"
#include "game/services/AppConfig.h"
#include "game/state/GlobalManager.h"
#include "game/ui/UIManager.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/prefs/PreferenceStore.h"

using Game::LogMissing;
using Game::Managers::GameManager;
using Global::GlobalManager;
using Velkar::Ads::AdsController;
using Velkar::Ads::BannerPosition;

namespace Game::UI {

namespace {

constexpr const char* kPrivacyKey = "Privacy";
constexpr float kBannerDelay = 1.5f;
constexpr int32_t kTestReward = 1000;

}  // namespace

void UIManager::Start() {
    if (!audioSource)
        audioSource = GetComponent<Platform::AudioSource>();
    ShowStoredSettings();
    StartRoutine(Startup());
}

void UIManager::ShowStoredSettings() {
    // The toggles show what is stored from the first frame, not the sprites the scene was
    // saved with (a player who switched music off must not see it on after a restart).
    for (auto [icon, on] : {std::pair{&vibrateButtonIcon, GlobalManager::IsVibrate()},
                            std::pair{&soundButtonIcon, GlobalManager::IsMusic()}}) {
        if (icon->Button)
            SetIcon(*icon, on, "UIManager start-up");
    }
    // The volume control waits on the settings screen, which has not been opened yet: the
    // music plays at the volume it shows from the start, not only once Settings opens.
    if (settingScreen) {
        for (SoundController* volume :
             settingScreen->GetSceneObject().GetComponentsInChildren<SoundController>(true))
            volume->SoundVolume();
    }
}

Platform::Routine UIManager::Startup() {
    // previousScreen is already the privacy screen (set when the manager woke), so the first
    // switch takes it out whether or not it was shown.
    if (Platform::Prefs::GetInt(kPrivacyKey, 0) == GlobalManager::Marker) {
        ActivateScreen(menuScreen);
        if (GlobalManager::EnableAds()) {
            if (AdsController* ads = AdsController::Instance.Get())
                ads->RequestBannerAd(BannerPosition::Top);
        }
    } else if (privacyScreen) {
        privacyScreen->GetSceneObject().SetActive(true);
    } else {
        LogMissing("UIManager start-up", "the privacy screen");
    }
    co_await Platform::WaitForSeconds(kBannerDelay);
    if (AdsController* ads = AdsController::Instance.Get())
        ads->ShowBanner(BannerPosition::Top);
}

void UIManager::PrivacyAccept() {
    Platform::Prefs::SetInt(kPrivacyKey, GlobalManager::Marker);
    ActivateScreen(menuScreen);
    if (GlobalManager::EnableAds()) {
        if (AdsController* ads = AdsController::Instance.Get())
            ads->RequestBannerAd(BannerPosition::Top);
    }
}

void UIManager::PrivacyRead() {
    const std::string& address = Velkar::AppConfig::Shared().privacyPolicyUrl;
    if (address.empty()) {
        Platform::Log::Error(
            "[UIManager] PrivacyRead: no privacy-policy page configured "
            "(privacyPolicyUrl in " +
            Velkar::AppConfig::DefaultPath() + "); nothing opened");
        return;
    }
    Platform::Application::OpenURL(address);
}

void UIManager::ButtonSound(const Platform::AudioClipRef& clip) {
    if (!SoundEffectsOn())
        return;
    if (!audioSource) {
        LogMissing("UIManager.ButtonSound", "the interface audio source (audioSource)");
        return;
    }
    audioSource->PlayOneShot(clip ? clip : buttonSound);
}

void UIManager::ButtonSound() {
    ButtonSound(nullptr);
}

void UIManager::ModeButton(int num) {
    GlobalManager::ModeNumber = num;
}

void UIManager::Reset() {
    GetSceneObject().GetEngine().Scenes().LoadSceneAsync(SceneName,
                                                         Platform::LoadSceneMode::Single);
}

void UIManager::PrivacyChoices() {
    if (AdsController* ads = AdsController::Instance.Get())
        ads->ShowPrivacyOptionsForm();
}

void UIManager::ShowInterstitial() {
    if (AdsController* ads = AdsController::Instance.Get())
        ads->ShowInterstitialAd();
}

void UIManager::ShowInterstitialMenu() {
    if (GlobalManager::OneSessionCall)
        return;
    if (AdsController* ads = AdsController::Instance.Get())
        ads->ShowInterstitialAd();
    GlobalManager::OneSessionCall = true;
}

void UIManager::ShowRewardedAd() {
    AdsController* ads = AdsController::Instance.Get();
    if (!ads)
        return;
    Platform::Ref<UIManager> self(this);
    ads->ShowRewardedAd([self](AdsResult result) {
        if (UIManager* ui = self.Get())
            ui->TestRewad(result);
    });
}

void UIManager::TestRewad(AdsResult result) {
    if (result != AdsResult::Finished)
        return;
    // The reward takes effect at a later frame update, not inside the ad's callback.
    Platform::Ref<UIManager> self(this);
    GetSceneObject().GetEngine().Executor().Post([self] {
        if (UIManager* ui = self.Get())
            ui->RewardReceived();
    });
}

void UIManager::RewardReceived() {
    const int32_t cash = GlobalManager::AddCash(kTestReward);
    Platform::Log::Info("Money: " + std::to_string(cash));
    if (rewardedReceivedScreen)
        rewardedReceivedScreen->GetSceneObject().SetActive(true);
    else
        LogMissing("UIManager reward", "the reward-received screen (rewardedReceivedScreen)");
}

void UIManager::Quit() {
    Platform::Application::Quit();
}

void UIManager::SetIcon(const ButtonIcon& icon, bool on, const char* operation) {
    if (!icon.Button) {
        LogMissing(operation, "the toggle's button");
        return;
    }
    icon.Button->SetSprite(on ? icon.OnButtonIcon : icon.OffButtonIcon);
}

void UIManager::Vibration() {
    GlobalManager::SetIsVibrate(!GlobalManager::IsVibrate());
    SetIcon(vibrateButtonIcon, GlobalManager::IsVibrate(), "UIManager.Vibration");
}

void UIManager::MusicButton() {
    constexpr const char* op = "UIManager.MusicButton";
    GlobalManager::SetIsMusic(!GlobalManager::IsMusic());
    const bool on = GlobalManager::IsMusic();
    GameManager* game = GameManager::Instance.Get();
    if (!game)
        LogMissing(op, "the game manager (GameManager.Instance)");
    else if (!game->audioSource)
        LogMissing(op, "the music source (GameManager.audioSource)");
    else if (on)
        game->audioSource->Play();
    else
        game->audioSource->Stop();
    SetIcon(soundButtonIcon, on, op);
}

void UIManager::OpenLink(std::string_view address) {
    Platform::Application::OpenURL(address);
}

void UIManager::OffUI(bool value) {
    for (const auto& element : disableObjects) {
        if (element)
            element->GetSceneObject().SetActive(value);
    }
}

void UIManager::CutsceneEndCall() {
    Platform::Log::Info("CutSeen End");
}

}  // namespace Game::UI
