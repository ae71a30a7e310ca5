// CameraRayHitTest: the pointer hit test the game uses when no other PointerHitTest service is
// installed. It casts a ray from the main camera through the pointer's screen position (window
// pixels, origin bottom-left, over the screen size the UI fits) into the physics world, triggers
// ignored, and answers whether the nearest collider belongs to the target: a collider on the
// target or below it, or one moving with a rigid body on the target.
//
// Relies on Camera::Main, the UI system's screen size and the physics world of the current
// engine. No live camera: nothing is hit.
#pragma once

#include "game/garage/PointerHitTest.h"

class CameraRayHitTest : public PointerHitTest {
public:
    bool Hits(const Platform::SceneObject& target, const Platform::Vector2& pointer) override;
};
