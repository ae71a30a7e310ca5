// GlPrimitives: the renderer's own simple meshes, wound counter-clockwise seen from outside in
// the engine's left-handed space (the winding the renderer culls by): a box of a given size
// about the origin and a square plane facing +Y.
#pragma once

#include "platform/render/gl/RenderFrame.h"

namespace Platform::GL {

MeshData MakeBox(const Vector3& size = {1, 1, 1});
MeshData MakePlane(float size = 1.0f);

}  // namespace Platform::GL
