// UiLayer: the game's UI canvases drawn over the scene. Each frame it gives the UI system the
// target's size (the canvases scale to fit it), builds the UI's draw list and paints it.
#pragma once

#include <memory>

#include "platform/render/gl/UiPainter.h"
#include "platform/sdl/RenderContributor.h"
#include "platform/ui/UIDrawList.h"

namespace Platform {

class Engine;

class UiLayer : public RenderContributor {
public:
    explicit UiLayer(Engine& engine) : engine_(engine) {}
    void Contribute(GL::RenderFrame& frame, RenderContext& context) override;

private:
    Engine& engine_;
    UIDrawList list_;
    std::unique_ptr<GL::UiPainter> painter_;
    GL::FontAtlas* painterFont_ = nullptr;
};

// The face file for a UI font path: "Bold" and "Default" name the system's DejaVu Sans faces, a
// ".ttf" content path its file; empty (the default face) otherwise.
std::string LocateUiFont(const std::string& fontPath);

}  // namespace Platform
