// RenderContributor: something that adds to the frame the desktop renderer draws: the scene
// (cameras, meshes, lights, particles), each UI canvas, the ad overlays. Contributors run in the
// order they were added, once per rendered frame, on the main thread after LateUpdate.
#pragma once

#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/RenderFrame.h"
#include "platform/render/gl/TextureCache.h"

namespace Platform {

struct RenderContext {
    GL::GlRenderer& renderer;
    GL::FontAtlas& fonts;
    GL::TextureCache& textures;
    int width = 0;  // drawable pixels
    int height = 0;
    // How far game time is between the last two physics steps (0..1), for pose interpolation.
    float alpha = 1.0f;
};

class RenderContributor {
public:
    virtual ~RenderContributor() = default;
    // Adds this frame's share to `frame`.
    virtual void Contribute(GL::RenderFrame& frame, RenderContext& context) = 0;
};

}  // namespace Platform
