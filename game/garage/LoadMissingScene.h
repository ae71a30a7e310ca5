// LoadMissingScene: adds a scene to the open ones unless it is already there, for controls that
// may be reached both before and after the scene was loaded. The garage's Drive button uses it
// for the open world: opened from the menu, the garage stands on its own pads with no ground
// around it yet; opened from driving, the world is there and must not be added twice.
//
// Relies on the scene being registered with the scene manager (an unknown name is logged by
// the scene manager and nothing is added). A load requested by this component and still under
// way counts as there.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

namespace Platform {
class AsyncOperation;
}

class LoadMissingScene : public Platform::Component {
public:
    // The scene to add (additively).
    std::string sceneName = "Day Scene";

    // Button: starts loading sceneName additively unless a scene of that name is open or this
    // component's load of it is still running.
    void LoadIfMissing();

    static void Reflect(Platform::TypeBuilder<LoadMissingScene>& t);

private:
    std::shared_ptr<Platform::AsyncOperation> pending_;
};
