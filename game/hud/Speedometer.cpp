#include "game/hud/Speedometer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

void Speedometer::Awake() {
    if (Platform::Text* text = readout.Get())
        text->ReserveText(16);
}

void Speedometer::LateUpdate() {
    const Platform::CarController* car =
        Platform::VehicleRegistry::Of(GetSceneObject().GetEngine()).ActivePlayerVehicle();
    const float kmh = car ? std::abs(car->SpeedKmh()) : 0.0f;
    if (Platform::Image* fill = dial.Get())
        fill->SetFillAmount(kmh / std::max(fullScaleKmh, 1.0f));
    const int whole = int(std::lround(std::min(kmh, 9999.0f)));
    if (whole == shown_)
        return;
    shown_ = whole;
    if (Platform::Text* text = readout.Get()) {
        char digits[8];
        const auto end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
        text->SetText(std::string_view(digits, size_t(end - digits)));
    }
}

void Speedometer::Reflect(Platform::TypeBuilder<Speedometer>& t) {
    t.Field("readout", &Speedometer::readout)
        .Field("dial", &Speedometer::dial)
        .Field("fullScaleKmh", &Speedometer::fullScaleKmh);
}
