/*
 * Drawing prefers the renderer's own material over the shared one, so these setters decide which
 * of the two is seen.
 */
#include "platform/render/Renderer.h"

namespace Platform {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    sharedMaterial_ = std::move(material);
    // Without this an earlier own copy would go on hiding the new shared material.
    instance_.reset();
}

const std::shared_ptr<Material>& Renderer::GetMaterial() {
    if (!instance_) {
        instance_ = sharedMaterial_ ? sharedMaterial_->Clone() : std::make_shared<Material>();
    }
    return instance_;
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    // Null clears the own copy, so drawing falls back to the shared material.
    instance_ = std::move(material);
}

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
    t.Property("material", &Renderer::SharedMaterial, &Renderer::SetSharedMaterial)
        .Field("castShadows", &Renderer::castShadows);
}

}  // namespace Platform
