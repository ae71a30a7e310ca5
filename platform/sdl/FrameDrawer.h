// FrameDrawer: what draws a frame of the game, with or without a window: the GL renderer, the UI
// fonts, the content textures, and the layers in order: the 3D scene, the contributors added by
// the caller, then the UI canvases, then the ad network's screen over everything. The window's
// runner draws into the back buffer, the off-screen camera into a framebuffer of its own.
// Needs a current GL context from Initialize to Shutdown (or the destructor); main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/TextureCache.h"
#include "platform/scene/Assets.h"
#include "platform/sdl/RenderContributor.h"

namespace Platform {

class Engine;
class SceneLayer;
class UiLayer;
class AdLayer;

struct DrawerConfig {
    std::string fontPath;  // empty: DejaVu Sans from the system
    // Where content files are found: every root of the asset cache (the source content, then the
    // build's generated sounds and textures).
    GL::ContentLocator content = [](const std::string& path) {
        return Assets::Instance().Locate(path);
    };
    bool drawScene = true;
    bool drawUi = true;
    bool drawAds = true;
};

class FrameDrawer {
public:
    explicit FrameDrawer(Engine& engine);
    ~FrameDrawer();
    FrameDrawer(const FrameDrawer&) = delete;
    FrameDrawer& operator=(const FrameDrawer&) = delete;

    // Builds the renderer for the current context; false (logged) when it cannot run there.
    bool Initialize(GL::GlProfile profile, const DrawerConfig& config = {});
    void Shutdown();
    bool Ready() const { return renderer_.Ready(); }

    // Added contributors draw in order, before the UI; the drawer does not own them.
    void AddContributor(RenderContributor& contributor);
    void RemoveContributor(RenderContributor& contributor);

    // Draws one frame of `width` x `height` pixels into the bound framebuffer; `alpha` is how
    // far game time is between the last two physics steps.
    void Draw(int width, int height, float alpha);
    // The same, but when the frame is the one last drawn, at the same size and with no mesh or
    // texture made, changed or dropped since, nothing is drawn (the framebuffer is left as it
    // is) and it returns false: a screen where nothing moves costs no drawing.
    bool DrawIfChanged(int width, int height, float alpha);

    GL::GlRenderer& Renderer() { return renderer_; }
    GL::FontAtlas& Fonts() { return *fonts_; }
    GL::TextureCache& Textures() { return *textures_; }
    const GL::RenderStats& LastStats() const { return renderer_.LastStats(); }
    // The frame last drawn (its items, lights and UI), for tests and tools.
    const GL::RenderFrame& LastFrame() const { return drawn_; }

private:
    Engine& engine_;
    GL::GlRenderer renderer_;
    std::unique_ptr<GL::FontAtlas> fonts_;
    std::unique_ptr<GL::TextureCache> textures_;
    std::unique_ptr<SceneLayer> scene_;
    std::unique_ptr<UiLayer> ui_;
    std::unique_ptr<AdLayer> ads_;
    void Build(int width, int height, float alpha);
    void Render(int width, int height);

    std::vector<RenderContributor*> contributors_;
    GL::RenderFrame frame_;  // being built
    GL::RenderFrame drawn_;  // last drawn (the two swap, so neither allocates once warm)
    bool hasDrawn_ = false;
    int drawnWidth_ = 0, drawnHeight_ = 0;
    uint64_t drawnResources_ = 0;  // the renderer's ResourceChanges() after the last draw
};

}  // namespace Platform
