// GlTestContext: a hidden window with a GL context for the renderer tests, or the reason none
// could be made (the tests then skip with that reason). Under Xvfb, Mesa's llvmpipe draws.
#pragma once

#include <memory>
#include <string>

#include "platform/sdl/SdlWindow.h"

namespace TestSupport {

struct GlTestContext {
    std::unique_ptr<Platform::SdlWindow> window;
    std::string whyNot;

    // Opens a hidden 64 x 64 window; with no display it tries SDL's offscreen driver.
    static GlTestContext Make();
};

}  // namespace TestSupport
