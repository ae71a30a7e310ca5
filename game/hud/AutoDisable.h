// AutoDisable: a panel that closes itself after a visible countdown. Each activation writes
// "Auto Disable After 5 Seconds." down to "Auto Disable After 1 Second.", a second apart
// (scaled time), and deactivates its own object 5 s after activation. Deactivated early, the
// next activation starts over at 5. The 1 s wait is made once and reused.
#pragma once

#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/ui/Text.h"

class AutoDisable : public Platform::Component {
public:
    // Where the countdown sentence is written.
    Platform::Ref<Platform::Text> timerText;

    void OnEnable() override;

    static void Reflect(Platform::TypeBuilder<AutoDisable>& t) {
        t.Field("timerText", &AutoDisable::timerText);
    }

private:
    Platform::Routine Disable();

    Platform::WaitForSeconds wait{1.0f};
};
