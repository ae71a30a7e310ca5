/*
 * Takes pictures by drawing a frame into an off-screen target, inside a hidden window's GL
 * context, and reading the pixels back. Open makes the window first because the drawer and the
 * target need its context. Capture is Take followed by the PNG writer.
 */
#include "platform/sdl/OffscreenCamera.h"

#include "platform/core/Log.h"
#include "platform/sdl/Screenshot.h"

namespace Platform {

OffscreenCamera::~OffscreenCamera() {
    if (!window_.IsOpen())
        return;
    // The target and the drawer give back GL objects, so the window that owns the context closes
    // last.
    target_.Destroy();
    drawer_.Shutdown();
    window_.Close();
}

bool OffscreenCamera::Open(int width, int height, std::string& error, const DrawerConfig& config,
                           int samples) {
    WindowConfig wc;
    wc.title = "Stunt Drive (off screen)";
    wc.width = 64;
    wc.height = 64;
    wc.hidden = true;
    wc.vsync = false;
    wc.offscreenWithoutDisplay = true;
    wc.samples = 0;  // its own window is never drawn; the target is multisampled instead
    if (!window_.Open(wc)) {
        error = "no GL context can be made here for pictures: " + window_.LastError();
        return false;
    }
    // A drawer that fails stops the test here, before a target is made.
    if (!drawer_.Initialize(window_.Profile(), config) || !target_.Create(width, height, samples)) {
        error = "the renderer does not run on " + window_.Describe();
        drawer_.Shutdown();
        window_.Close();
        return false;
    }
    Log::Info("[render] off-screen pictures of " + std::to_string(width) + " x " +
              std::to_string(height) +
              (target_.Samples() > 1 ? ", " + std::to_string(target_.Samples()) + "x multisampled"
                                     : std::string()) +
              ", on " + window_.Describe());
    return true;
}

GL::ImageData OffscreenCamera::Take(float alpha) {
    if (!window_.IsOpen())
        return {};
    target_.Bind();
    drawer_.Draw(target_.Width(), target_.Height(), alpha);
    // GL cannot read pixels straight from a multisampled framebuffer, so the samples are merged
    // before the read.
    target_.Resolve();
    GL::ImageData image = GL::GlRenderer::ReadPixels(target_.Width(), target_.Height());
    // Leaves the default framebuffer bound, so later drawing does not land in the target.
    GL::GlRenderTarget::BindDefault();
    return image;
}

bool OffscreenCamera::Capture(const std::string& path, std::string& error) {
    if (!window_.IsOpen()) {
        error = "the off-screen camera is not open";
        return false;
    }
    if (!WritePng(path, Take())) {
        error = "cannot write the picture to " + path;
        return false;
    }
    return true;
}

}  // namespace Platform
