/*
 * Funnels both parameterless handlers into one activation call on the component's own object.
 */
#include "game/ui/PanelSwitch.h"

#include "platform/engine/SceneObject.h"

namespace Game::UI {

void PanelSwitch::Show() {
    SetShown(true);
}

void PanelSwitch::Hide() {
    SetShown(false);
}

void PanelSwitch::SetShown(bool shown) {
    GetSceneObject().SetActive(shown);
}

}  // namespace Game::UI
