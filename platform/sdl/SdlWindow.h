// SdlWindow: the game's desktop window with its OpenGL context. Asks for OpenGL 3.3 core first
// and falls back to OpenGL ES 3.0; vsync on where the driver allows. Owns SDL's video subsystem
// for its lifetime. With no display SDL may fall back to its offscreen driver, which still gives
// a GL context (hidden windows for tests and benchmarks).
#pragma once

#include <string>

#include "platform/render/gl/GlApi.h"

struct SDL_Window;

namespace Platform {

struct WindowConfig {
    std::string title = "Stunt Drive";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool hidden = false;  // tests and benchmarks draw without showing a window
    bool vsync = true;
    // With no display, draw through SDL's offscreen driver (pictures without a window).
    bool offscreenWithoutDisplay = false;
};

class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens the window and makes its context current; false with the reason logged.
    bool Open(const WindowConfig& config);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }
    // Why the last Open failed (empty after a success).
    const std::string& LastError() const { return lastError_; }

    // Between a window and borderless full screen on the desktop's resolution.
    void ToggleFullscreen();
    bool IsFullscreen() const { return fullscreen_; }
    // Size in drawable pixels (what GL renders into; larger than the window on HiDPI screens).
    void DrawableSize(int& width, int& height) const;
    // Size in window coordinates (what mouse events use).
    void WindowSize(int& width, int& height) const;
    void Swap();

    GL::GlProfile Profile() const { return profile_; }
    // "OpenGL 4.5 (Core Profile) Mesa ..., llvmpipe ..." for the log.
    std::string Describe() const;
    SDL_Window* Handle() const { return window_; }

    // True when SDL can open a video device here (a display, or the offscreen driver when
    // SDL_VIDEODRIVER asks for it).
    static bool DisplayAvailable();
    // Shows `message` in a message box of its own (no window needed) and waits for the player
    // to close it; false when no box could be shown.
    static bool ShowError(const std::string& title, const std::string& message);

private:
    bool CreateWith(const WindowConfig& config, GL::GlProfile profile);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    GL::GlProfile profile_ = GL::GlProfile::Core33;
    bool fullscreen_ = false;
    bool videoInit_ = false;
    std::string lastError_;
};

}  // namespace Platform
