// PanelSwitch: lets scene bindings show and hide the object it sits on, for panels that open
// over the current screen without a screen transition (the mission offer, the pause panel, the
// reward-received note). A button binds {"target": "Canvas/Mission", "component": "PanelSwitch",
// "method": "Hide"}. Hiding a panel that holds the component stops nothing but the panel's own
// subtree; its delayed calls and routines follow the engine's rules for inactive objects.
#pragma once

#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

namespace Game::UI {

class PanelSwitch : public Platform::Component {
public:
    // Activates the component's object.
    void Show();
    // Deactivates the component's object.
    void Hide();
    // Shows the object when `shown` is true, hides it when false.
    void SetShown(bool shown);

    static void Reflect(Platform::TypeBuilder<PanelSwitch>& t) {
        t.Method("Show", &PanelSwitch::Show)
            .Method("Hide", &PanelSwitch::Hide)
            .Method("SetShown", &PanelSwitch::SetShown);
    }
};

}  // namespace Game::UI
