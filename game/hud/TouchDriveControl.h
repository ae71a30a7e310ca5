// TouchDriveControl: an on-screen driving control (a pedal, a steering arrow, boost or
// handbrake) for touch screens. While at least one pointer that went down on it is held, it
// feeds its control into the player's driver input (Platform::DriverInputProvider) under its
// own source, "touch/" followed by its object path; when the last such pointer comes up, or the
// control is disabled or deactivated (its screen closes), it releases that source. Each control
// holds its own source, so controls held together combine the way every input source does:
// throttle with left steers while accelerating, left with right cancels out.
//
// The pointer stays "on" the control until it is lifted, wherever it slides: a thumb that drifts
// off a pedal does not let go of the throttle. While held, the control is drawn at
// `pressedScale` of its size.
//
// Relies on: a raycast-target graphic (an Image) on its object or a child, so the pointer can hit
// it, and on the engine's DriverInputProvider (added on first use).
#pragma once

#include <string>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/vehicle/DriverInput.h"

// Which input a touch control drives: pedals and buttons at full strength, Left and Right as
// full steering to that side.
enum class DriveControl { Throttle = 0, Brake, Left, Right, Boost, Handbrake };

class TouchDriveControl : public Platform::Component,
                          public Platform::IPointerDownHandler,
                          public Platform::IPointerUpHandler {
public:
    // Editor-set: what this control drives.
    DriveControl control = DriveControl::Throttle;
    // Editor-set: the control's scale while held (1 keeps it as it is).
    float pressedScale = 0.92f;

    void OnPointerDown(const Platform::PointerEventData& e) override;
    void OnPointerUp(const Platform::PointerEventData& e) override;
    void OnDisable() override;

    // True while a pointer holds the control.
    bool IsHeld() const { return !pointers_.empty(); }
    // What the control feeds while held.
    Platform::DriverInput Input() const;
    // The driver-input source it feeds ("touch/Canvas/Gameplay/Controls/Throttle").
    std::string Source() const;

    static void Reflect(Platform::TypeBuilder<TouchDriveControl>& t);

private:
    void Hold();
    void Let();

    std::vector<int> pointers_;
    std::string heldSource_;  // the source fed since the hold began
    Platform::Vector3 restScale_{1.0f};
};
