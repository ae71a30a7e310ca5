// TestTrack: static road geometry for driving tests and benchmarks, built from triangle meshes
// (wheel rays read meshes exactly; one huge box as the ground loses contacts now and then).
#pragma once

#include "platform/core/MathUtil.h"

namespace Platform {
class SceneObject;
}

namespace TestSupport {

// Flat ground at y = 0 over [minX, maxX] x [minZ, maxZ], in square cells of `cell` metres.
Platform::SceneObject& FlatGround(float minX, float maxX, float minZ, float maxZ,
                                  float cell = 10.0f);

// A wedge ramp across [x - width/2, x + width/2], rising along +Z from y = 0 at `startZ` to
// `height` at `startZ + length`, with a vertical back face.
Platform::SceneObject& Ramp(float x, float startZ, float length, float height, float width);

}  // namespace TestSupport
