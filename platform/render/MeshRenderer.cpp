/*
 * Registers the mesh field on top of its Renderer base.
 */
#include "platform/render/MeshRenderer.h"

namespace Platform {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Base<Renderer>().Field("mesh", &MeshRenderer::mesh);
}

}  // namespace Platform
