/*
 * On each update, shows the active player vehicle's speed as a dial fill and a text.
 */
#include "game/hud/Speedometer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/SceneObject.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

void Speedometer::Update() {
    const Platform::CarController* car =
        Platform::VehicleRegistry::Of(GetSceneObject().GetEngine()).ActivePlayerVehicle();
    const float kmh = car ? car->SpeedKmh() : 0.0f;
    const int whole = std::clamp(int(std::lround(kmh)), 0, 999);
    // The floor of 1 keeps a zero topSpeedKmh from dividing by zero; 125 of 250 fills half.
    if (dial)
        dial->SetFillAmount(std::clamp(kmh / std::max(topSpeedKmh, 1.0f), 0.0f, 1.0f));
    // shown_ starts at -1, outside 0 to 999, so the first update with a text writes even a 0.
    if (whole != shown_ && speedText) {
        speedText->SetText(std::to_string(whole));
        shown_ = whole;
    }
}
