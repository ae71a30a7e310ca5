// AdLayer: the simulated ad network's banners, full-screen ads and consent dialog, drawn over
// everything else. Each frame it tells the network the target's size (which lays out its
// banners and buttons in it) and paints the network's screen. Nothing is drawn while the engine
// has no simulated network installed.
#pragma once

#include "platform/render/gl/AdPainter.h"
#include "platform/sdl/RenderContributor.h"

namespace Platform {

class Engine;

class AdLayer : public RenderContributor {
public:
    explicit AdLayer(Engine& engine) : engine_(engine) {}
    void Contribute(GL::RenderFrame& frame, RenderContext& context) override;

private:
    Engine& engine_;
};

}  // namespace Platform
