// Speedometer: the HUD's speed read-out for the active player vehicle: its speed in whole km/h
// in a text and a dial image filled to the speed's share of `topSpeedKmh`. With no player
// vehicle it reads 0. The text is rewritten only when the whole number changes.
#pragma once

#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class Speedometer : public Platform::Component {
public:
    // Editor fields.
    Platform::Ref<Platform::Text> speedText;  // the number, "0" to "999"
    Platform::Ref<Platform::Image> dial;      // a filled image, 0 at rest, 1 at topSpeedKmh
    float topSpeedKmh = 250;

    // The speed shown now, whole km/h.
    int Shown() const { return shown_; }

    void Update() override;

    static void Reflect(Platform::TypeBuilder<Speedometer>& t) {
        t.Field("speedText", &Speedometer::speedText)
            .Field("dial", &Speedometer::dial)
            .Field("topSpeedKmh", &Speedometer::topSpeedKmh);
    }

private:
    int shown_ = -1;
};
