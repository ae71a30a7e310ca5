// SceneLoader: the boot screen. When it first runs it shows "V " and the application version,
// empties its bar and, after sceneSwitchTime seconds of game time, loads the scene named
// SceneName in place of every open scene. The bar grows every physics step so that it is full
// when the load starts. Nothing here measures real loading: the bar is driven by time alone.
// The ad start-up switches this component on; a scene that leaves it off starts the countdown
// only then. Relies on: fillBar (set in the scene); versionText is optional.
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Loadings {

class SceneLoader : public Platform::Component {
public:
    std::string SceneName = "SceneName";
    Platform::Ref<Platform::Text> versionText;
    // Seconds before the switch starts, and the time the bar takes to fill.
    float sceneSwitchTime = 5.0f;
    Platform::Ref<Platform::Image> fillBar;

    void Start() override;
    void FixedUpdate() override;

private:
    Platform::Routine SwitchScene();
};

}  // namespace Loadings
