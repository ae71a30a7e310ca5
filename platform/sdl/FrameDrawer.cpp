#include "platform/sdl/FrameDrawer.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/sdl/AdLayer.h"
#include "platform/sdl/SceneLayer.h"
#include "platform/sdl/UiLayer.h"

namespace Platform {

namespace {

// Where the six UI vertices from `at` are two triangles tiling one axis-aligned rectangle that
// covers the whole `width` x `height` viewport in one opaque plain colour.
bool CoversViewport(const GL::UiDrawList& ui, size_t at, int width, int height) {
    const GL::UiVertex* v = ui.vertices.data() + at;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int k = 0; k < 6; ++k) {
        if (v[k].color.a < 1.0f)
            return false;
        x0 = std::min(x0, v[k].position.x);
        x1 = std::max(x1, v[k].position.x);
        y0 = std::min(y0, v[k].position.y);
        y1 = std::max(y1, v[k].position.y);
    }
    if (x0 > 0 || y0 > 0 || x1 < float(width) || y1 < float(height))
        return false;
    // Each triangle takes three corners of the rectangle; the two tile it when the corners they
    // leave out are opposite ones (they share the other diagonal).
    int missing[2];
    for (int t = 0; t < 2; ++t) {
        int corners = 0;
        for (int k = 3 * t; k < 3 * t + 3; ++k) {
            const bool left = v[k].position.x == x0, right = v[k].position.x == x1;
            const bool bottom = v[k].position.y == y0, top = v[k].position.y == y1;
            if ((!left && !right) || (!bottom && !top))
                return false;
            corners |= 1 << ((right ? 1 : 0) | (top ? 2 : 0));
        }
        if (corners == 0xf || __builtin_popcount(unsigned(corners)) != 3)
            return false;
        missing[t] = __builtin_ctz(unsigned(~corners & 0xf));
    }
    return (missing[0] ^ missing[1]) == 3;
}

// A UI that covers the whole viewport in an opaque plain colour (a menu's backdrop) hides the
// scene and everything of the UI under it: those are left out of the frame, so they cost no
// drawing, and their changes (a spinning coin behind the menu) do not count as a new picture.
void DropWhatTheUiCovers(GL::RenderFrame& frame, int width, int height) {
    GL::UiDrawList& ui = frame.ui;
    size_t cover = SIZE_MAX;
    for (const GL::UiBatch& batch : ui.batches) {
        if (batch.texture != 0)
            continue;
        for (size_t at = batch.firstVertex; at + 6 <= batch.firstVertex + batch.vertexCount;
             at += 3) {
            if (CoversViewport(ui, at, width, height))
                cover = at;
        }
    }
    if (cover == SIZE_MAX)
        return;
    const GL::RenderFrame hidden;  // the defaults: what is under the cover no longer differs
    frame.camera = hidden.camera;
    frame.environment = hidden.environment;
    frame.clearColor = hidden.clearColor;
    frame.drawSky = false;
    frame.time = hidden.time;  // the clouds' clock: without a sky it would redraw every second
    frame.hasShadowFocus = false;
    frame.shadowFocus = hidden.shadowFocus;
    frame.items.clear();
    frame.spotLights.clear();
    frame.particles.clear();
    if (cover == 0)
        return;
    size_t kept = 0;
    for (size_t i = 0; i < ui.batches.size(); ++i) {
        const GL::UiBatch batch = ui.batches[i];
        const size_t end = batch.firstVertex + batch.vertexCount;
        if (end <= cover)
            continue;
        const size_t first = std::max<size_t>(batch.firstVertex, cover);
        ui.batches[kept++] = {batch.texture, uint32_t(first - cover), uint32_t(end - first)};
    }
    ui.batches.resize(kept);
    ui.vertices.erase(ui.vertices.begin(), ui.vertices.begin() + ptrdiff_t(cover));
}

}  // namespace

FrameDrawer::FrameDrawer(Engine& engine) : engine_(engine) {}

FrameDrawer::~FrameDrawer() {
    Shutdown();
}

bool FrameDrawer::Initialize(GL::GlProfile profile, const DrawerConfig& config) {
    Shutdown();
    if (!renderer_.Initialize(profile))
        return false;
    fonts_ = std::make_unique<GL::FontAtlas>(renderer_);
    const std::string font =
        config.fontPath.empty() ? GL::FontAtlas::DefaultFontPath() : config.fontPath;
    if (font.empty() || !fonts_->Open(font)) {
        Log::Error(
            "[render] no font for the UI (DejaVu Sans is in fonts-dejavu-core); texts are "
            "not drawn");
    }
    textures_ = std::make_unique<GL::TextureCache>(renderer_, config.content);
    // Content textures keep their encoded file until something draws them.
    Texture::SetDecoder(
        [](const std::string& encoded, int& width, int& height, std::vector<uint8_t>& rgba) {
            GL::ImageData image;
            std::string error;
            if (!GL::DecodeImage(encoded, image, error))
                return false;
            width = image.width;
            height = image.height;
            rgba = std::move(image.rgba);
            return true;
        });
    if (config.drawScene)
        scene_ = std::make_unique<SceneLayer>(engine_);
    if (config.drawUi)
        ui_ = std::make_unique<UiLayer>(engine_);
    if (config.drawAds)
        ads_ = std::make_unique<AdLayer>(engine_);
    return true;
}

void FrameDrawer::Shutdown() {
    hasDrawn_ = false;
    if (scene_ && renderer_.Ready())
        scene_->Release(renderer_);
    scene_.reset();
    ui_.reset();
    ads_.reset();
    textures_.reset();
    fonts_.reset();
    renderer_.Shutdown();
}

void FrameDrawer::AddContributor(RenderContributor& contributor) {
    contributors_.push_back(&contributor);
}

void FrameDrawer::RemoveContributor(RenderContributor& contributor) {
    std::erase(contributors_, &contributor);
}

void FrameDrawer::Build(int width, int height, float alpha) {
    frame_.Clear();
    RenderContext context{renderer_, *fonts_, *textures_, width, height, alpha};
    if (scene_)
        scene_->Contribute(frame_, context);
    for (RenderContributor* c : contributors_)
        c->Contribute(frame_, context);
    if (ui_)
        ui_->Contribute(frame_, context);
    if (ads_)
        ads_->Contribute(frame_, context);
    DropWhatTheUiCovers(frame_, width, height);
}

void FrameDrawer::Render(int width, int height) {
    renderer_.Render(frame_, width, height);
    std::swap(frame_, drawn_);
    hasDrawn_ = true;
    drawnWidth_ = width;
    drawnHeight_ = height;
    drawnResources_ = renderer_.ResourceChanges();
}

void FrameDrawer::Draw(int width, int height, float alpha) {
    if (!renderer_.Ready())
        return;
    Build(width, height, alpha);
    Render(width, height);
}

bool FrameDrawer::DrawIfChanged(int width, int height, float alpha) {
    if (!renderer_.Ready())
        return false;
    Build(width, height, alpha);
    if (hasDrawn_ && width == drawnWidth_ && height == drawnHeight_ &&
        renderer_.ResourceChanges() == drawnResources_ && frame_ == drawn_) {
        return false;
    }
    Render(width, height);
    return true;
}

}  // namespace Platform
