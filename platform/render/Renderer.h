// Renderer: the base of components that draw something with a material. The enabled flag is the
// component's own (SetEnabled): a disabled renderer draws nothing.
// The shared material is the content asset, shared with every renderer that names it.
// GetMaterial() gives this renderer its own copy of it, made on the first request and kept
// from then on; changing that copy changes only this renderer.
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Material.h"
#include "platform/scene/TypeBuilder.h"

namespace Platform {

class Renderer : public Component {
public:
    // The material drawn with: the own copy once there is one, else the shared material.
    const std::shared_ptr<Material>& DrawMaterial() const {
        return instance_ ? instance_ : sharedMaterial_;
    }
    const std::shared_ptr<Material>& SharedMaterial() const { return sharedMaterial_; }
    // Replaces the shared material; an own copy made earlier is dropped.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of its material, made on first request (from the shared material,
    // or a new default one when there is none).
    const std::shared_ptr<Material>& GetMaterial();
    // Gives the renderer this material as its own (not copied).
    void SetMaterial(std::shared_ptr<Material> material);
    bool HasMaterialInstance() const { return instance_ != nullptr; }

    bool castShadows = true;

    static void Reflect(TypeBuilder<Renderer>& t);

private:
    std::shared_ptr<Material> sharedMaterial_;
    std::shared_ptr<Material> instance_;
};

}  // namespace Platform
