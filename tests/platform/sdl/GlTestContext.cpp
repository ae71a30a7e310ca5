/*
 * Opens a small hidden GL window and returns it, or returns a null window together with the
 * reason, ending in the last captured log message if there is one.
 */
#include "GlTestContext.h"

#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

namespace TestSupport {

GlTestContext GlTestContext::Make() {
    GlTestContext c;
    // The final 0 keeps a driver already set in the environment; the choice has to stand before
    // Open.
    if (!Platform::SdlWindow::DisplayAvailable())
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Platform::WindowConfig config;
    config.width = 64;
    config.height = 64;
    config.hidden = true;
    config.vsync = false;
    c.window = std::make_unique<Platform::SdlWindow>();
    Platform::Logger& log = Platform::Log::Current();
    log.SetCapture(true);
    if (!c.window->Open(config)) {
        auto lines = log.Captured();
        c.whyNot = "no GL context can be made here (run under xvfb-run for the renderer tests)";
        if (!lines.empty())
            c.whyNot += ": " + lines.back().message;
        c.window.reset();
    }
    return c;
}

}  // namespace TestSupport
