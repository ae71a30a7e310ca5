// MissionMarker: a marker in the open world that offers one level. Driving in records the
// level as GlobalManager.currentLevel and opens the mission screen with "<number>: <title>";
// the marker's visible part (its first child) hides while the car is inside and shows again
// 5 s after each exit. The trigger stays live while the marker is hidden, so driving back in
// offers the level again, and the marker entered last wins. The level handler switches whole
// markers off and on (their start points); a marker switched on again shows its visible part,
// because a car that was inside when it went off (accepting the mission from within) never
// leaves it as far as the marker can tell.
//
// The offer comes only while the driving screen is up and no level is being played; a car
// that rolls in under any other screen, or during a level, is offered nothing.
//
// Relies on the screen manager's missionScreen (its first child carries the title text); a
// missing one is logged and the screen step skipped, the level is still recorded.
#pragma once

#include <cstdint>
#include <string>

#include "game/interaction/IInteractable.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

namespace Game::UI {
class UIManager;
}  // namespace Game::UI

namespace Platform {
class SceneObject;
class Text;
}  // namespace Platform

class MissionMarker : public Platform::Component, public Game::Interaction::IInteractable {
public:
    // Contact from the car: offers the level and hides the marker.
    void Interact() override;
    // The car left: the marker shows again 5 s later (every exit schedules its own).
    void InteractLeave() override;

    int32_t MissionNumber() const { return _missionNumber; }
    void SetMission(int32_t number, std::string title) {
        _missionNumber = number;
        _missionText = std::move(title);
    }

    void Awake() override;
    // Switched on again: the visible part shows.
    void OnEnable() override;

    static void Reflect(Platform::TypeBuilder<MissionMarker>& t);

private:
    // True while the driving screen is up (or no screen manager decides) and no level runs.
    static bool OfferAllowed(const Game::UI::UIManager* ui);
    void ActiveAgain();
    const std::string& Title();
    // The mission screen's title: the text of its first child, or null.
    static Platform::Text* TitleText(Platform::SceneObject& screen);
    void SetMarkerVisible(bool visible, const char* operation);

    // The level offered: an index into LevelHandler.LevelsData, also the number shown.
    int32_t _missionNumber = 0;
    // The mission's title.
    std::string _missionText;
    // "<number>: <title>", built in a string kept with the marker (its room made on waking).
    std::string title_;
};
