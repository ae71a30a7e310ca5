// LevelEndPoint: what the finish and the fail point share: an invisible trigger volume (the
// mesh renderer on its own object is switched off at the first run) and the level-over latch
// GlobalManager.isOver, which lets only the first finish or fail contact of a run count.
#pragma once

#include "platform/engine/Component.h"

class LevelHandler;

class LevelEndPoint : public Platform::Component {
public:
    // Switches off the mesh renderer of its own object, if it has one.
    void Start() override;

protected:
    // Sets the latch; false when it was already set (the contact does not count).
    static bool TakeLatch();
    // The level handler, or null (logged with `operation`).
    static LevelHandler* Handler(const char* operation);
    // The current level's start point, or null (logged with `operation`).
    static Platform::SceneObject* CurrentStartPoint(LevelHandler& handler, const char* operation);
};
