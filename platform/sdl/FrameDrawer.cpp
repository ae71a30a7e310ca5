#include "platform/sdl/FrameDrawer.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/sdl/AdLayer.h"
#include "platform/sdl/SceneLayer.h"
#include "platform/sdl/UiLayer.h"

namespace Platform {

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

void FrameDrawer::Draw(int width, int height, float alpha) {
    if (!renderer_.Ready())
        return;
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
    renderer_.Render(frame_, width, height);
}

}  // namespace Platform
