/*
 * Runs one level over the open world. AcceptLevelButton checks the screen and the table row, makes
 * a live copy of the row's template, puts the car on it and hides the start points; NextLevel
 * takes the copy down again, and a finished rewarded ad pays cash and then goes through NextLevel
 * as well. These steps share _currentLevel and GlobalManager::isOver, which together decide
 * whether a level is running. The delayed marker routine reads both after its wait, not when it
 * starts.
 */
#include "game/flow/LevelHandler.h"

#include <string>

#include "game/ads/AdsController.h"
#include "game/flow/Missing.h"
#include "game/flow/PlayerCar.h"
#include "game/state/GlobalManager.h"
#include "game/ui/UIManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Instantiate.h"

using Game::LogMissing;
using Game::PlayerCar;
using Game::UI::UIManager;
using Global::GlobalManager;
using Velkar::Ads::AdsController;

namespace {

constexpr float kStartPointDelay = 10.0f;

}  // namespace

Platform::Ref<LevelHandler> LevelHandler::Instance;

LevelHandler::LevelHandler() {
    if (!Instance)
        Instance = this;
}

const LevelsDataContainer* LevelHandler::CurrentRow(const char* operation) const {
    const int32_t level = GlobalManager::currentLevel;
    // With 3 rows, levels 0 to 2 pass while -1 and 3 log the error; an empty table rejects every
    // level.
    if (level < 0 || size_t(level) >= LevelsData.size()) {
        Platform::Log::Error("[flow] " + std::string(operation) + ": level " +
                             std::to_string(level) + " is not in the level table of " +
                             std::to_string(LevelsData.size()) + " levels; nothing done");
        return nullptr;
    }
    // Points into the vector, so it holds only until LevelsData is resized or replaced; use it
    // within the call and do not keep it.
    return &LevelsData[size_t(level)];
}

void LevelHandler::AcceptLevelButton() {
    constexpr const char* op = "LevelHandler.AcceptLevelButton";
    if (!DrivingScreenUp(op))
        return;
    const LevelsDataContainer* row = CurrentRow(op);
    if (!row)
        return;
    // The checks up to here run before anything changes, so a refused press leaves the car and the
    // start points as they were. A failed Instantiate comes later, when the car has already been
    // stopped.
    if (!row->Level) {
        LogMissing(op, "the template of level " + std::to_string(GlobalManager::currentLevel));
        return;
    }
    // False when there is no car or it has no body. SetPosition is then skipped, so a missing
    // vehicle is not logged a second time by Place.
    const bool car = PlayerCar::Stop(op, false);
    Platform::SceneObject* level = Platform::Instantiate(*row->Level);
    if (!level)
        return;  // Instantiate said why
    // Templates are kept inactive so that they do not run; the copy is the live level.
    level->SetActive(true);
    _currentLevel = level;
    if (car)
        SetPosition(*level);
    StartRoutine(OnMissions(false));
    UIManager* ui = UIManager::Instance.Get();
    if (!ui)
        LogMissing(op, "the screen manager (UIManager.Instance)");
    else if (!ui->counterText)
        LogMissing(op, "the countdown text (UIManager.counterText)");
    else
        ui->counterText->GetSceneObject().SetActive(true);
    if (AdsController* ads = AdsController::Instance.Get())
        ads->ShowInterstitialAd();
}

bool LevelHandler::DrivingScreenUp(const char* operation) {
    // A level is laid over the drive: from the garage, a menu or a result screen it would be
    // laid out of sight (and a second one next to the level that just ended).
    UIManager* ui = UIManager::Instance.Get();
    // Only a known screen other than the driving screen refuses the level. With no screen manager,
    // no gameplay screen set or no current screen the level may start.
    if (!ui || !ui->gameplayScreen || !ui->CurrentScreen() ||
        ui->CurrentScreen() == ui->gameplayScreen)
        return true;
    Platform::Log::Warning("[flow] " + std::string(operation) + ": the screen up is \"" +
                           ui->CurrentScreen()->GetSceneObject().Name() +
                           "\", not the driving screen; no level started");
    return false;
}

void LevelHandler::SetPosition(Platform::SceneObject& level) {
    if (level.ChildCount() == 0) {
        LogMissing("LevelHandler.AcceptLevelButton",
                   "the start pose (first child) of level object " + level.Path());
        return;
    }
    const Platform::Transform& start = level.Child(0).GetTransform();
    PlayerCar::Place("LevelHandler.AcceptLevelButton", start.Position(), start.Rotation());
}

void LevelHandler::SetMissionMarker(bool value) {
    StartRoutine(OnMissions(value));
}

void LevelHandler::SetStartPoints(bool active) {
    // A level added to the table later than the routine started is included: the table is
    // read at each step, as it stands.
    for (const LevelsDataContainer& row : LevelsData) {
        if (row.StartPoint)
            row.StartPoint->SetActive(active);
    }
}

// Each call runs its own routine and cancels no earlier one, so the last step decides from the
// state at that moment. Example: SetMissionMarker(true) at 0 s and a level accepted at 4 s that is
// still running at 10 s: the first routine then sets false, and the accept's own routine sets
// false again at 14 s.
Platform::Routine LevelHandler::OnMissions(bool value) {
    SetStartPoints(false);
    co_await Platform::WaitForSeconds(kStartPointDelay);
    // A level accepted meanwhile keeps them hidden; its own end shows them again.
    SetStartPoints(value && !LevelRunning());
}

bool LevelHandler::LevelRunning() const {
    // The copy stays in the scene after play has ended, until NextLevel destroys it, so its
    // existence alone does not mean a level is being played.
    return _currentLevel && !GlobalManager::isOver;
}

Platform::SceneObject* LevelHandler::RunningLevelStart() const {
    // A level without children also gives null, and GameManager::ResetVehicle then falls back to
    // the garage's reset.
    if (!LevelRunning() || _currentLevel->ChildCount() == 0)
        return nullptr;
    return &_currentLevel->Child(0);
}

void LevelHandler::NextLevel() {
    constexpr const char* op = "LevelHandler.NextLevel";
    GlobalManager::isOver = false;
    // Having no level object is fine: the car is still turned and the cash text still refreshed.
    if (_currentLevel)
        Platform::DestroyImmediate(*_currentLevel);
    _currentLevel.Reset();
    if (const LevelsDataContainer* row = CurrentRow(op)) {
        // Only the rotation is taken from the start point; the car's position is left alone here.
        if (row->StartPoint)
            PlayerCar::Turn(op, row->StartPoint->GetTransform().Rotation());
        else
            LogMissing(op,
                       "the start point of level " + std::to_string(GlobalManager::currentLevel));
    }
    if (UIManager* ui = UIManager::Instance.Get())
        ui->ScoreUpdate(float(GlobalManager::Cash()));
    else
        LogMissing(op, "the screen manager (UIManager.Instance)");
    if (!claimReward) {
        if (AdsController* ads = AdsController::Instance.Get())
            ads->ShowInterstitialAd();
    }
}

void LevelHandler::ClaimReward() {
    AdsController* ads = AdsController::Instance.Get();
    if (!ads) {
        LogMissing("LevelHandler.ClaimReward", "the ad controller (AdsController.Instance)");
        return;
    }
    // The callback may come after this handler was destroyed, so it holds a Ref instead of a bare
    // this; the result is then dropped and nothing is paid.
    Platform::Ref<LevelHandler> self(this);
    ads->ShowRewardedAd([self](AdsResult result) {
        if (LevelHandler* handler = self.Get())
            handler->OnRewardResult(int(result));
    });
}

void LevelHandler::OnRewardResult(int result) {
    if (result != int(AdsResult::Finished))
        return;
    claimReward = true;
    // Paid before NextLevel, which writes the cash total to the screen, so the text includes the
    // reward. 1500 is paid when no "LevelScore" is stored.
    GlobalManager::AddCash(Platform::Prefs::GetInt("LevelScore", 1500));
    NextLevel();
    // Left set, it would suppress the interstitial of later NextLevel presses too.
    claimReward = false;
}

void LevelHandler::Reflect(Platform::TypeBuilder<LevelHandler>& t) {
    t.Field("LevelsData", &LevelHandler::LevelsData)
        .Method("AcceptLevelButton", &LevelHandler::AcceptLevelButton)
        .Method("SetMissionMarker", &LevelHandler::SetMissionMarker)
        .Method("NextLevel", &LevelHandler::NextLevel)
        .Method("ClaimReward", &LevelHandler::ClaimReward);
}
