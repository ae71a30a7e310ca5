// OffscreenCamera: pictures of the running game where there is no window (headless automation
// runs, tests, benchmarks). It opens a hidden GL context of its own (SDL's offscreen driver when
// there is no display) with a frame drawer that draws what the window would show, into an
// off-screen framebuffer of the size asked for (multisampled where the driver offers it, as the
// window is), and saves PNG files.
// The engine must outlive it; main thread only.
#pragma once

#include <string>

#include "platform/render/gl/GlRenderTarget.h"
#include "platform/sdl/FrameDrawer.h"
#include "platform/sdl/SdlWindow.h"

namespace Platform {

class OffscreenCamera {
public:
    explicit OffscreenCamera(Engine& engine) : drawer_(engine) {}
    ~OffscreenCamera();
    OffscreenCamera(const OffscreenCamera&) = delete;
    OffscreenCamera& operator=(const OffscreenCamera&) = delete;

    // Opens the context and a `width` x `height` target with `samples` per pixel (0: none);
    // false with `error` set when no GL context can be made here.
    bool Open(int width, int height, std::string& error, const DrawerConfig& config = {},
              int samples = 4);
    bool IsOpen() const { return window_.IsOpen(); }

    // Draws the current state of the game and returns the picture (top row first).
    GL::ImageData Take(float alpha = 1.0f);
    // Draws and writes a PNG to `path`; false with `error` set when it cannot be written.
    bool Capture(const std::string& path, std::string& error);

    FrameDrawer& Drawer() { return drawer_; }
    int Width() const { return target_.Width(); }
    int Height() const { return target_.Height(); }
    int Samples() const { return target_.Samples(); }

private:
    SdlWindow window_;
    FrameDrawer drawer_;
    GL::GlRenderTarget target_;
};

}  // namespace Platform
