#include "GlTestContext.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

namespace TestSupport {

namespace {

// The GL driver keeps a few allocations for the life of the process. The driver module is
// unloaded when SDL shuts its video down, and the leak checker then sees those allocations as lost;
// a reference to each loaded driver module that is never dropped keeps them in place until exit.
int PinDriverModule(dl_phdr_info* info, size_t, void*) {
    const std::string name = info->dlpi_name ? info->dlpi_name : "";
    if (name.find("_dri.so") != std::string::npos || name.find("gallium") != std::string::npos)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

void PinGlDriver() {
    dl_iterate_phdr(PinDriverModule, nullptr);
}

}  // namespace

GlTestContext GlTestContext::Make() {
    GlTestContext c;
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
    } else {
        PinGlDriver();
    }
    return c;
}

}  // namespace TestSupport
