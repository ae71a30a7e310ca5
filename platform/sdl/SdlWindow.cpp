/*
 * Opens and closes an SDL window with its GL context, trying weaker settings when stronger ones
 * are refused. Open starts the video subsystem and walks through the profiles; CreateWithProfile
 * decides on multisampling for one profile, and CreateWith makes a single attempt. A failed
 * attempt leaves both handles null, which lets the callers simply try again. Close releases
 * whatever exists, so it serves failed opens, reopening and destruction alike.
 */
#include "platform/sdl/SdlWindow.h"

#include <SDL2/SDL.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/web/Browser.h"

namespace Platform {

namespace {

// Keeps the GL driver's libraries loaded for the rest of the process once a context has been
// made. Closing the video subsystem would unload them, and with them the only pointers to
// blocks the software driver keeps for its life: LeakSanitizer then reports those blocks as
// leaks from an unknown module at every exit. Staying loaded also spares the next window (the
// next off-screen picture session) loading and compiling the driver again.
// (A browser's WebGL has no driver libraries of the process.)
void KeepGlDriverLoaded() {
#ifndef __EMSCRIPTEN__
    // One pass is enough for the process: it runs after the first context exists, when the
    // driver's libraries are already loaded.
    static bool done = false;
    if (done)
        return;
    done = true;
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            // The main program is usually listed with an empty name, which matches none of the
            // parts.
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            for (std::string_view part : {"dri", "gallium", "LLVM", "EGL", "GLX", "libGL"}) {
                if (name.find(part) != std::string_view::npos) {
                    static_cast<std::vector<std::string>*>(out)->emplace_back(name);
                    // One match is enough; without the break a name such as libGLX, which contains
                    // both "GLX" and "libGL", would be listed twice.
                    break;
                }
            }
            // Zero tells dl_iterate_phdr to go on to the next library.
            return 0;
        },
        &names);
    // Outside the walk: dlopen must not run under the loader's lock.
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace

SdlWindow::~SdlWindow() {
    Close();
}

// Judges by the environment alone, without starting SDL, so Open can call it before choosing a
// driver. A variable that is set but empty counts as unset.
bool SdlWindow::DisplayAvailable() {
    if (Web::InBrowser())
        return true;  // the page's canvas
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (driver && *driver)
        return true;
    return (display && *display) || (wayland && *wayland);
}

bool SdlWindow::ShowError(const std::string& title, const std::string& message) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) ==
        0) {
        return true;
    }
    Log::Warning(std::string("[sdl] cannot show a message box: ") + SDL_GetError());
    return false;
}

bool SdlWindow::CreateWith(const WindowConfig& config, GL::GlProfile profile, int samples) {
    // GL attributes are global to SDL and outlive a window, so a retry would otherwise inherit the
    // profile and sample count of the attempt before. They must be set before SDL_CreateWindow,
    // which picks the pixel format from them.
    SDL_GL_ResetAttributes();
    if (profile == GL::GlProfile::Core33) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    if (samples > 1) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.hidden)
        flags |= SDL_WINDOW_HIDDEN;
    if (config.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               config.width, config.height, flags);
    if (!window_)
        return false;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        // The window goes as well, so that a failed attempt leaves nothing behind for the next one
        // to overwrite.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    profile_ = profile;
    // Holds what the driver granted, not what was asked for; it stays 0 without multisampling or
    // when the query fails.
    samples_ = 0;
    if (samples > 1 && SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples_) != 0)
        samples_ = 0;
    KeepGlDriverLoaded();
    return true;
}

// A plain window first: its renderer says whether multisampling is worth a second one. (Asking a
// software rasteriser for a multisampled window and closing it leaks inside the driver.)
bool SdlWindow::CreateWithProfile(const WindowConfig& config, GL::GlProfile profile) {
    if (!CreateWith(config, profile, 0))
        return false;
    if (config.samples <= 1)
        return true;
    // The renderer is asked about through the current context, so the plain window's context has
    // to be the one in place.
    SDL_GL_MakeCurrent(window_, context_);
    if (IsSoftwareRasteriser()) {
        Log::Info(
            "[sdl] a software rasteriser draws this window: no multisampling, which would "
            "cost it more than half the frame");
        return true;
    }
    // The sample count belongs to the pixel format fixed at creation, so multisampling takes a new
    // window. With 4 samples on a hardware driver, the plain window is made, dropped and replaced
    // by a 4x one; if that is refused, a third, plain window follows.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    // Cleared before the retry: if SDL_CreateWindow fails there, context_ is not written, and
    // Close would delete the old context a second time.
    context_ = nullptr;
    window_ = nullptr;
    if (CreateWith(config, profile, config.samples))
        return true;
    // The error is read before the next attempt, which may replace it.
    Log::Warning("[sdl] " + std::to_string(config.samples) + "x multisampling was refused (" +
                 SDL_GetError() + "); drawing without");
    return CreateWith(config, profile, 0);
}

bool SdlWindow::Open(const WindowConfig& config) {
    // Opening again starts from nothing: the old window and its hold on the video subsystem go
    // first. Both hints below are set before SDL_InitSubSystem, which reads them when it picks the
    // driver and installs signal handlers.
    Close();
    if (config.offscreenWithoutDisplay && !DisplayAvailable())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    lastError_.clear();
    // SIGTERM and SIGINT are the run's to handle (StopSignals), not turned into SDL_QUIT events
    // that a headless run never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        lastError_ = std::string("no video device: ") + SDL_GetError();
        Log::Error("[sdl] " + lastError_);
        return false;
    }
    // Noted right after the start, so that Close on the failure paths below gives the subsystem
    // back exactly once.
    videoInit_ = true;
    if (config.esOnly) {
        if (!CreateWithProfile(config, GL::GlProfile::Es30)) {
            lastError_ = std::string("cannot create an OpenGL ES 3.0 window: ") + SDL_GetError();
            Log::Error("[sdl] " + lastError_);
            Close();
            return false;
        }
    } else if (!CreateWithProfile(config, GL::GlProfile::Core33)) {
        // Copied now because the ES attempt can overwrite SDL's error text, and the final message
        // names both reasons.
        const std::string coreError = SDL_GetError();
        if (!CreateWithProfile(config, GL::GlProfile::Es30)) {
            lastError_ = "cannot create an OpenGL 3.3 core (" + coreError + ") or OpenGL ES 3.0 (" +
                         SDL_GetError() + ") window";
            Log::Error("[sdl] " + lastError_);
            Close();
            return false;
        }
    }
    // The swap interval applies to the current context, so this comes first. If vsync is unwanted
    // or the driver refuses interval 1, the interval is set to 0.
    SDL_GL_MakeCurrent(window_, context_);
    if (!config.vsync || SDL_GL_SetSwapInterval(1) != 0)
        SDL_GL_SetSwapInterval(0);
    fullscreen_ = config.fullscreen;
    return true;
}

// Releases in reverse order of creation: context, window, subsystem. Each handle is reset, so a
// second call does nothing, and lastError_ is kept so that a failed Open can still be explained.
void SdlWindow::Close() {
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    if (videoInit_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoInit_ = false;
}

void SdlWindow::ToggleFullscreen() {
    if (!window_)
        return;
    const bool next = !fullscreen_;
    // The flag changes only after SDL has agreed, so a refused switch leaves IsFullscreen telling
    // the old state.
    if (SDL_SetWindowFullscreen(window_, next ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("[sdl] cannot switch full screen: ") + SDL_GetError());
        return;
    }
    fullscreen_ = next;
}

void SdlWindow::DrawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_)
        SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlWindow::WindowSize(int& width, int& height) const {
    width = height = 0;
    if (window_)
        SDL_GetWindowSize(window_, &width, &height);
}

bool SdlWindow::IsSoftwareRasteriser() {
    return GL::IsSoftwareRasteriser();
}

void SdlWindow::MakeCurrent() {
    if (window_)
        SDL_GL_MakeCurrent(window_, context_);
}

void SdlWindow::Swap() {
    if (window_)
        SDL_GL_SwapWindow(window_);
}

// Falls back to 60 without a window, when the display cannot be queried, or when SDL reports a
// rate of 0, its value for unknown.
int SdlWindow::RefreshRate() const {
    SDL_DisplayMode mode{};
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : -1;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

std::string SdlWindow::Describe() const {
    if (!window_)
        return "no window";
    auto text = [](GLenum name) {
        // glGetString gives null without a current context, which would be undefined behaviour in
        // a std::string; "?" stands in.
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    return std::string(profile_ == GL::GlProfile::Es30 ? "OpenGL ES " : "OpenGL ") +
           text(GL_VERSION) + ", " + text(GL_RENDERER) +
           (Web::GraphicsDriver().empty() ? "" : " on " + Web::GraphicsDriver()) + ", video driver " +
           SDL_GetCurrentVideoDriver() +
           (samples_ > 1 ? ", " + std::to_string(samples_) + "x multisampling" : "");
}

}  // namespace Platform
