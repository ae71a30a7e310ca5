/*
 * Offers a level when the car enters and shows or hides the marker's first child around the visit.
 * Interact asks OfferAllowed, records the level, fills and opens the mission screen, then hides
 * the child; InteractLeave schedules ActiveAgain to bring it back. The title is built in a member
 * string that Awake gives its room in advance.
 */
#include "game/world/MissionMarker.h"

#include <charconv>

#include "game/flow/LevelHandler.h"
#include "game/flow/Missing.h"
#include "game/state/GlobalManager.h"
#include "game/ui/UIManager.h"
#include "platform/haptics/Haptics.h"
#include "platform/ui/Text.h"

using Game::LogMissing;
using Game::UI::UIManager;
using Global::GlobalManager;

namespace {

constexpr float kReshowDelay = 5.0f;

}  // namespace

void MissionMarker::Interact() {
    constexpr const char* op = "MissionMarker.Interact";
    UIManager* ui = UIManager::Instance.Get();
    if (!OfferAllowed(ui))
        return;
    // Recorded before the screen checks, so a missing mission screen does not lose the choice.
    GlobalManager::currentLevel = _missionNumber;
    if (!ui) {
        LogMissing(op, "the screen manager (UIManager.Instance)");
    } else if (!ui->missionScreen) {
        LogMissing(op, "the mission screen (UIManager.missionScreen)");
    } else {
        Platform::SceneObject& screen = ui->missionScreen->GetSceneObject();
        screen.SetActive(true);
        if (Platform::Text* title = TitleText(screen))
            title->SetText(Title());
        else
            LogMissing(op, "the title text (first child of " + screen.Path() + ")");
    }
    if (GlobalManager::IsVibrate())
        Platform::Haptics::Current().SoftImpact();
    // Hides only the first child; this object stays active, so its trigger can still report the
    // exit.
    SetMarkerVisible(false, op);
}

// What is absent does not block the offer: without a screen manager, gameplay screen, current
// screen or level handler the matching check passes.
bool MissionMarker::OfferAllowed(const UIManager* ui) {
    // A mission is offered to a player who is driving freely: not over a result screen, the
    // garage or a menu (a car can roll into a marker under any of them), nor in a level.
    if (ui && ui->gameplayScreen && ui->CurrentScreen() &&
        ui->CurrentScreen() != ui->gameplayScreen)
        return false;
    const LevelHandler* levels = LevelHandler::Instance.Get();
    return !levels || !levels->LevelRunning();
}

// Sixteen spare characters are enough: an int32_t takes at most 11 with its sign, the separator 2.
void MissionMarker::Awake() {
    // The number's digits and ": " besides the title; the screen's title gets the same room.
    title_.reserve(_missionText.size() + 16);
    UIManager* ui = UIManager::Instance.Get();
    if (ui && ui->missionScreen) {
        if (Platform::Text* title = TitleText(ui->missionScreen->GetSceneObject()))
            title->ReserveText(title_.capacity());
    }
}

void MissionMarker::OnEnable() {
    SetMarkerVisible(true, "MissionMarker.OnEnable");
}

Platform::Text* MissionMarker::TitleText(Platform::SceneObject& screen) {
    return screen.ChildCount() > 0 ? screen.Child(0).GetComponent<Platform::Text>() : nullptr;
}

// Returns the member itself, so the next call overwrites the text. Number 3 with the mission text
// "Harbor" gives "3: Harbor". to_chars writes no terminator, hence the assignment by range.
const std::string& MissionMarker::Title() {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, _missionNumber).ptr;
    title_.assign(digits, end);
    title_ += ": ";
    title_ += _missionText;
    return title_;
}

void MissionMarker::InteractLeave() {
    Invoke(&MissionMarker::ActiveAgain, kReshowDelay);
}

void MissionMarker::ActiveAgain() {
    SetMarkerVisible(true, "MissionMarker.ActiveAgain");
}

void MissionMarker::SetMarkerVisible(bool visible, const char* operation) {
    Platform::SceneObject& self = GetSceneObject();
    // Checked first because Child(0) needs at least one child.
    if (self.ChildCount() == 0) {
        LogMissing(operation, "the visible part (first child) of " + self.Path());
        return;
    }
    self.Child(0).SetActive(visible);
}

void MissionMarker::Reflect(Platform::TypeBuilder<MissionMarker>& t) {
    t.Field("_missionNumber", &MissionMarker::_missionNumber)
        .Field("_missionText", &MissionMarker::_missionText)
        .Method("Interact", &MissionMarker::Interact)
        .Method("InteractLeave", &MissionMarker::InteractLeave);
}
