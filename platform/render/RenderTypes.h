// Registers the render components (Renderer, MeshRenderer, Camera, Light, ParticleSystem,
// Animator) with the type registry and the loaders of textures, sprites, fonts, models, meshes
// and materials with the asset cache, and models as a source of prefabs (.glb). Idempotent; call
// before loading scenes.
#pragma once

namespace Platform {

void RegisterRenderTypes();

}  // namespace Platform
