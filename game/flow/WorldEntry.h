// WorldEntry: the menu's way into driving. The first entry goes through the game manager's
// world-loading routine (the loading screen, the "Day Scene" added a second later, then the
// gameplay screen); once the world is open (the player came back to the menu from the garage,
// say) an entry only opens the gameplay screen, so the world is never added twice. A second press
// while the first entry's load is still under way does nothing.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

class WorldEntry : public Platform::Component {
public:
    // The scene the game manager adds.
    std::string sceneName = "Day Scene";

    // Button: into the world, loading it first when it is not open.
    void Enter();

    static void Reflect(Platform::TypeBuilder<WorldEntry>& t);

private:
    bool loading_ = false;
};
