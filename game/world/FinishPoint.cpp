/*
 * Ends a won run in two steps. Interact takes the level-over latch, draws and pays the score and
 * brakes the car; ScreenON, scheduled one second later, shows the result and repositions the car.
 * The score passes through the preference store, so the amount paid and the amount displayed are
 * read from the same key.
 */
#include "game/world/FinishPoint.h"

#include <string>

#include "game/flow/LevelHandler.h"
#include "game/flow/Missing.h"
#include "game/flow/PlayerCar.h"
#include "game/state/GlobalManager.h"
#include "game/ui/UIManager.h"
#include "platform/core/Random.h"
#include "platform/haptics/Haptics.h"
#include "platform/prefs/PreferenceStore.h"

using Game::LogMissing;
using Game::PlayerCar;
using Game::UI::UIManager;
using Global::GlobalManager;

namespace {

constexpr const char* kLevelScore = "LevelScore";
constexpr int32_t kDefaultScore = 1500;

int32_t LevelScore() {
    return Platform::Prefs::GetInt(kLevelScore, kDefaultScore);
}

}  // namespace

void FinishPoint::Interact() {
    constexpr const char* op = "FinishPoint.Interact";
    if (!TakeLatch())
        return;
    // Stored before it is paid, because LevelScore reads it back: a draw of 1730 is saved, added
    // to the cash and shown as "Coins: 1730".
    Platform::Prefs::SetInt(kLevelScore, Platform::Random::Range(1500, 2000));
    GlobalManager::AddCash(LevelScore());
    UIManager* ui = UIManager::Instance.Get();
    if (!ui)
        LogMissing(op, "the screen manager (UIManager.Instance)");
    else if (!ui->levelScoreText)
        LogMissing(op, "the level score text (UIManager.levelScoreText)");
    else
        ui->levelScoreText->SetText("Coins: " + std::to_string(LevelScore()));
    Invoke(&FinishPoint::ScreenON, 1.0f);
    // This first car call finds out whether there is a car; its result gates the later ones.
    const bool car = PlayerCar::CutThrottleAndBoost(op);
    if (car)
        PlayerCar::SetHandbrake(op, 1);
    if (GlobalManager::IsVibrate())
        Platform::Haptics::Current().Success();
    if (car)
        PlayerCar::Stop(op, true);
}

void FinishPoint::ScreenON() {
    constexpr const char* op = "FinishPoint.ScreenON";
    if (UIManager* ui = UIManager::Instance.Get()) {
        ui->ActivateScreen(ui->completeScreen);
        if (ui->audioSource)
            ui->audioSource->PlayOneShot(ui->winSound);
        else
            LogMissing(op, "the interface audio source (UIManager.audioSource)");
    } else {
        LogMissing(op, "the screen manager (UIManager.Instance)");
    }
    LevelHandler* handler = Handler(op);
    if (handler)
        handler->SetMissionMarker(true);
    // Without a car the start point is not looked up, so it is not reported missing either.
    if (PlayerCar::SetHandbrake(op, 0)) {
        PlayerCar::Stop(op, true);
        if (Platform::SceneObject* start = handler ? CurrentStartPoint(*handler, op) : nullptr) {
            const Platform::Transform& pose = start->GetTransform();
            PlayerCar::Place(op, pose.Position(), pose.Rotation());
        }
    }
}

void FinishPoint::Reflect(Platform::TypeBuilder<FinishPoint>& t) {
    t.Method("Interact", &FinishPoint::Interact)
        .Method("InteractLeave", &FinishPoint::InteractLeave);
}
