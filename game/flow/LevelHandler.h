// LevelHandler: the level table and the run of one level over the open world. Accepting a
// mission creates the level's object from its template, puts the car on the template's first
// child, hides every mission start point and starts the countdown. Finish and fail points call
// SetMissionMarker(true) to show the start points again 10 s later, unless another level is
// being played by then (a restart within the 10 s): the start points stay hidden until that one
// ends, so no open-world marker stands in the middle of a level. NextLevel removes the
// level object; ClaimReward pays the level score a second time after a watched rewarded ad.
//
// Reached through the static Instance: the first handler created, or a newer one once that
// was destroyed; never cleared.
//
// Relies on GlobalManager.currentLevel indexing LevelsData (a level outside the table is
// logged with the table's size and the operation does nothing), the active player vehicle,
// the screen manager (the countdown text, the cash text) and the ad controller; a missing one
// is logged once by the operation that needed it and that step is skipped.
#pragma once

#include <vector>

#include "game/flow/LevelsDataContainer.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

class LevelHandler : public Platform::Component {
public:
    LevelHandler();

    static Platform::Ref<LevelHandler> Instance;

    // The level table, indexed by GlobalManager.currentLevel.
    std::vector<LevelsDataContainer> LevelsData;

    // Button: starts the level GlobalManager.currentLevel, while the driving screen is the
    // screen up (from any other screen it logs a warning and does nothing).
    void AcceptLevelButton();
    // Hides every start point now and sets them all to `value` 10 s later.
    void SetMissionMarker(bool value);
    // Button (and the doubled reward): removes the level object and returns to free driving.
    void NextLevel();
    // Button: asks for a rewarded ad and pays the level score again once it is watched.
    void ClaimReward();

    // The live instance of the accepted level (empty before and after).
    Platform::SceneObject* CurrentLevelObject() const { return _currentLevel.Get(); }
    // A level is being played: accepted, and not yet ended at a finish or fail point.
    bool LevelRunning() const;
    // The car's start pose in the level being played (its first child), or null.
    Platform::SceneObject* RunningLevelStart() const;

    static void Reflect(Platform::TypeBuilder<LevelHandler>& t);

    // The row of the current level, or null with an error naming `operation`, the level and
    // the table's size.
    const LevelsDataContainer* CurrentRow(const char* operation) const;

private:
    // True unless the screen manager has a screen other than the driving screen up (logged).
    static bool DrivingScreenUp(const char* operation);
    void SetPosition(Platform::SceneObject& level);
    Platform::Routine OnMissions(bool value);
    void SetStartPoints(bool active);
    void OnRewardResult(int result);

    // True only while the doubled reward is paid, so NextLevel skips its interstitial.
    bool claimReward = false;
    Platform::Ref<Platform::SceneObject> _currentLevel;
};
