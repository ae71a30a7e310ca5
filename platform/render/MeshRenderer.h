// MeshRenderer: draws a mesh with its material at its object's world pose. The mesh is named
// here directly (no separate mesh filter): a built-in name or a content path.
#pragma once

#include <memory>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace Platform {

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;

    static void Reflect(TypeBuilder<MeshRenderer>& t);
};

}  // namespace Platform
