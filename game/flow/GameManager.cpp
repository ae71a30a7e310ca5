#include "game/flow/GameManager.h"

#include "game/ads/AdsController.h"
#include "game/flow/Missing.h"
#include "game/flow/PlayerCar.h"
#include "game/state/GlobalManager.h"
#include "game/ui/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PreferenceStore.h"

namespace Game::Managers {

using Game::UI::UIManager;
using Global::GlobalManager;
using Velkar::Ads::AdsController;

Platform::Ref<GameManager> GameManager::Instance;

void GameManager::Awake() {
    // An empty slot, or one whose manager was destroyed with its scene (after a reset).
    if (!Instance)
        Instance = this;
    Platform::Ref<GameManager> self(this);
    sceneLoadedSlot_ = GetSceneObject().GetEngine().Scenes().sceneLoaded.Connect(
        [self](Platform::Scene& scene, Platform::LoadSceneMode mode) {
            if (self)
                self->LoadSceneButton(scene, mode);
        });
}

void GameManager::OnDestroy() {
    // The handler is empty; dropping it with the manager changes nothing but the slot list.
    GetSceneObject().GetEngine().Scenes().sceneLoaded.Disconnect(sceneLoadedSlot_);
}

void GameManager::Start() {
    if (!audioSource)
        audioSource = GetComponent<Platform::AudioSource>();
    // The music follows the stored setting from the first frame: a player who switched it off
    // does not hear it start again with every scene load.
    if (Platform::AudioSource* music = audioSource.Get(); music && music->Clip()) {
        if (!GlobalManager::IsMusic())
            music->Stop();
        else if (!music->IsPlaying())
            music->Play();
    }
    if (isTest)
        Platform::Prefs::SetInt(GlobalManager::UnlockLevels, testLevelNo);
    GlobalManager::isOver = false;
}

void GameManager::OnSceneLoaded(int buildIndex) {
    // The load that brought this manager in is the screen manager's start-up to handle (privacy
    // or menu); opening the driving screen there too would leave it up under the menu.
    const Platform::Scene* own = GetSceneObject().GetScene();
    if (own && own->BuildIndex() >= 0 && own->BuildIndex() == buildIndex)
        return;
    OpenGameplayScreen("GameManager.OnSceneLoaded");
}

void GameManager::LoadSceneButton(Platform::Scene&, Platform::LoadSceneMode) {}

void GameManager::LoadSceneButton() {
    StartRoutine(LoadWorld());
}

Platform::Routine GameManager::LoadWorld() {
    // The screen up at the press (the loading screen). The world's arrival opens the driving
    // screen; this routine's own opening is for a load that did not, and it gives way to any
    // screen the player went to meanwhile (the garage from the driving screen, say).
    const UIManager* ui = UIManager::Instance.Get();
    const Game::UI::Screen pressedOn = ui ? ui->CurrentScreen() : Game::UI::Screen();
    co_await Platform::WaitForSeconds(1.0f);
    GetSceneObject().GetEngine().Scenes().LoadSceneAsync(kWorldScene,
                                                         Platform::LoadSceneMode::Additive);
    co_await Platform::WaitForSeconds(2.0f);
    ui = UIManager::Instance.Get();
    if (ui && ui->CurrentScreen() != pressedOn)
        co_return;
    OpenGameplayScreen("GameManager.LoadSceneButton");
}

void GameManager::OpenGameplayScreen(const char* operation) {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) {
        LogMissing(operation, "the screen manager (UIManager.Instance)");
        return;
    }
    ui->ActivateScreen(ui->gameplayScreen);
}

void GameManager::ActiveVehicle() {
    if (UIManager* ui = UIManager::Instance.Get())
        ui->ScoreUpdate(float(GlobalManager::Cash()));
    else
        LogMissing("GameManager.ActiveVehicle", "the screen manager (UIManager.Instance)");
    AimCamera();
}

void GameManager::AimCamera() {
    if (!mainCamera) {
        LogMissing("GameManager.ActiveVehicle", "mainCamera");
        return;
    }
    Game::PlayerCar::AimCamera("GameManager.ActiveVehicle", *mainCamera);
}

void GameManager::NextButton() {
    GlobalManager::isOver = false;
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) {
        LogMissing("GameManager.NextButton", "the screen manager (UIManager.Instance)");
        return;
    }
    ui->ActivateScreen(ui->menuScreen);
}

void GameManager::RestartButton() {
    GlobalManager::isOver = false;
    AdsController* ads = AdsController::Instance.Get();
    if (!ads) {
        LogMissing("GameManager.RestartButton", "the ad controller (AdsController.Instance)");
        return;
    }
    ads->ShowInterstitialAd();
}

void GameManager::PauseButton(bool pause) {
    GlobalManager::isGamePaused = pause;
    Platform::Time::SetTimeScale(pause ? 0.0f : 1.0f);
}

void GameManager::Reflect(Platform::TypeBuilder<GameManager>& t) {
    t.Field("mainCamera", &GameManager::mainCamera)
        .Field("cameraInitPos", &GameManager::cameraInitPos)
        .Field("isTest", &GameManager::isTest)
        .Field("testLevelNo", &GameManager::testLevelNo)
        .Field("audioSource", &GameManager::audioSource)
        .Method("LoadSceneButton",
                static_cast<void (GameManager::*)()>(&GameManager::LoadSceneButton))
        .Method("ActiveVehicle", &GameManager::ActiveVehicle)
        .Method("NextButton", &GameManager::NextButton)
        .Method("RestartButton", &GameManager::RestartButton)
        .Method("PauseButton", &GameManager::PauseButton)
        .Method("ResetVehicle", &GameManager::ResetVehicle);
}

}  // namespace Game::Managers
