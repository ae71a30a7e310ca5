// Speedometer: the car's speed on the HUD, in whole km/h on `readout` and as the fill of `dial`
// (full at `fullScaleKmh`). Written only when the shown figure changes, into text room kept at
// waking, so the HUD takes nothing from the heap while driving.
//
// Relies on the active player vehicle: with none it shows 0.
#pragma once

#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

namespace Platform {
class Image;
class Text;
}  // namespace Platform

class Speedometer : public Platform::Component {
public:
    Platform::Ref<Platform::Text> readout;
    Platform::Ref<Platform::Image> dial;
    float fullScaleKmh = 240.0f;

    // The speed shown now, whole km/h (-1 before the first frame).
    int Shown() const { return shown_; }

    void Awake() override;
    void LateUpdate() override;

    static void Reflect(Platform::TypeBuilder<Speedometer>& t);

private:
    int shown_ = -1;
};
