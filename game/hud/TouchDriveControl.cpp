/*
 * Turns presses on the control into one held driver-input source. pointers_ lists the pointers
 * that went down here: when it goes from empty to one, Hold starts feeding, and when it empties
 * again, by the last lift or by disabling, Let stops. Hold saves the scale and source name that
 * Let needs, so the two must alternate.
 */
#include "game/hud/TouchDriveControl.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/vehicle/DriverInputProvider.h"

using namespace Platform;

DriverInput TouchDriveControl::Input() const {
    DriverInput in;
    switch (control) {
        case DriveControl::Throttle:
            in.throttle = 1;
            break;
        case DriveControl::Brake:
            in.brake = 1;
            break;
        case DriveControl::Left:
            in.steer = -1;
            break;
        case DriveControl::Right:
            in.steer = 1;
            break;
        case DriveControl::Boost:
            in.boost = 1;
            break;
        case DriveControl::Handbrake:
            in.handbrake = 1;
            break;
    }
    return in;
}

std::string TouchDriveControl::Source() const {
    return "touch/" + GetSceneObject().Path();
}

void TouchDriveControl::OnPointerDown(const PointerEventData& e) {
    if (std::find(pointers_.begin(), pointers_.end(), e.pointerId) != pointers_.end())
        return;
    pointers_.push_back(e.pointerId);
    // Only the first pointer starts the hold; a second call would save the already pressed scale
    // as restScale_.
    if (pointers_.size() == 1)
        Hold();
}

void TouchDriveControl::OnPointerUp(const PointerEventData& e) {
    auto it = std::find(pointers_.begin(), pointers_.end(), e.pointerId);
    // A lift can arrive after OnDisable has cleared the list; it must not run Let a second time.
    if (it == pointers_.end())
        return;
    pointers_.erase(it);
    if (pointers_.empty())
        Let();
}

void TouchDriveControl::OnDisable() {
    if (pointers_.empty())
        return;
    pointers_.clear();
    Let();
}

void TouchDriveControl::Hold() {
    Transform& t = GetSceneObject().GetTransform();
    restScale_ = t.LocalScale();
    t.SetLocalScale(restScale_ * pressedScale);
    // Let releases this saved name, so a change of the object's path during the hold cannot leave
    // the old source set.
    heldSource_ = Source();
    DriverInputProvider::Of(GetSceneObject().GetEngine()).Set(heldSource_, Input());
}

void TouchDriveControl::Let() {
    GetSceneObject().GetTransform().SetLocalScale(restScale_);
    DriverInputProvider::Of(GetSceneObject().GetEngine()).Release(heldSource_);
}

void TouchDriveControl::Reflect(TypeBuilder<TouchDriveControl>& t) {
    t.Field("control", &TouchDriveControl::control)
        .Field("pressedScale", &TouchDriveControl::pressedScale);
}
