/*
 * Ends a lost run in two steps. Interact takes the level-over latch, halts the car and schedules
 * ScreenON, which opens the fail screen, moves the car and releases it. No pointer is kept between
 * the two: ScreenON looks everything up again after the delay.
 */
#include "game/world/FailPoint.h"

#include "game/flow/LevelHandler.h"
#include "game/flow/Missing.h"
#include "game/flow/PlayerCar.h"
#include "game/state/GlobalManager.h"
#include "game/ui/UIManager.h"
#include "platform/haptics/Haptics.h"

using Game::PlayerCar;
using Game::UI::UIManager;
using Global::GlobalManager;

void FailPoint::Interact() {
    constexpr const char* op = "FailPoint.Interact";
    if (!TakeLatch())
        return;
    Invoke(&FailPoint::ScreenON, 1.0f);
    // The result gates Stop below, so a missing car is not reported twice.
    const bool car = PlayerCar::SetHandbrake(op, 1);
    if (GlobalManager::IsVibrate())
        Platform::Haptics::Current().Failure();
    if (car)
        PlayerCar::Stop(op, false);
}

void FailPoint::ScreenON() {
    constexpr const char* op = "FailPoint.ScreenON";
    if (UIManager* ui = UIManager::Instance.Get())
        ui->ActivateScreen(ui->failScreen);
    else
        Game::LogMissing(op, "the screen manager (UIManager.Instance)");
    const bool car = PlayerCar::Get(op) != nullptr;
    LevelHandler* handler = Handler(op);
    if (car && handler) {
        if (Platform::SceneObject* start = CurrentStartPoint(*handler, op)) {
            const Platform::Transform& pose = start->GetTransform();
            PlayerCar::PlaceLocal(op, pose.Position(), pose.Rotation());
        }
    }
    if (handler)
        handler->SetMissionMarker(true);
    // Released only after the move, so the handbrake holds the car until it stands at the start
    // point.
    if (car) {
        PlayerCar::SetHandbrake(op, 0);
        PlayerCar::Stop(op, false);
    }
}

void FailPoint::Reflect(Platform::TypeBuilder<FailPoint>& t) {
    t.Method("Interact", &FailPoint::Interact).Method("InteractLeave", &FailPoint::InteractLeave);
}
