#include "apps/stuntdrive/DesktopRun.h"

#include "platform/core/Log.h"

#if SD_HAVE_DESKTOP
#include <memory>

#include "platform/sdl/DesktopRunner.h"
#include "platform/sdl/OffscreenCamera.h"
#include "platform/sdl/SdlWindow.h"
#endif

namespace StuntDrive {

using namespace Platform;

#if SD_HAVE_DESKTOP

bool WantsWindow(const Options& options) {
    // Automation scripts and the autopilot run on the fixed headless clock so that their
    // results repeat.
    return !options.headless && options.script.empty() && !options.autopilot &&
           SdlWindow::DisplayAvailable();
}

std::optional<int> RunWindowed(Engine& engine, const Options& options, const std::string& dataDir) {
    DesktopConfig config;
    config.window.width = options.windowWidth;
    config.window.height = options.windowHeight;
    config.window.fullscreen = options.fullscreen;
    config.screenshotDir = options.screenshotDir.empty() ? "." : options.screenshotDir;
    (void)dataDir;
    DesktopRunner runner(engine);
    if (!runner.Open(config))
        return std::nullopt;
    Log::Info("[app] Stunt Drive " + std::string(SD_VERSION) + " in a window");
    RunLimits limits;
    limits.frames = options.frames;
    limits.seconds = options.seconds;
    const int64_t frames = runner.Run(limits);
    Log::Info("[app] ran " + std::to_string(frames) + " frames");
    return 0;
}

void ShowStartupError(const std::string& message) {
    SdlWindow::ShowError("Stunt Drive", message);
}

void InstallOffscreenScreenshots(Engine& engine, EngineAutomationHost& host,
                                 const Options& options) {
    if (host.screenshotHook)
        return;
    auto camera = std::make_shared<OffscreenCamera>(engine);
    auto failed = std::make_shared<std::string>();
    const int width = options.windowWidth, height = options.windowHeight;
    host.screenshotHook = [camera, failed, width, height](const std::string& path,
                                                          std::string& error) {
        // One try at opening: a machine without GL says so at every screenshot step.
        if (failed->empty() && !camera->IsOpen())
            camera->Open(width, height, *failed);
        if (!camera->IsOpen()) {
            error = *failed;
            return false;
        }
        return camera->Capture(path, error);
    };
}

#else

void ShowStartupError(const std::string&) {}

void InstallOffscreenScreenshots(Engine&, EngineAutomationHost&, const Options&) {}

bool WantsWindow(const Options&) {
    return false;
}

std::optional<int> RunWindowed(Engine&, const Options&, const std::string&) {
    return std::nullopt;
}

#endif

}  // namespace StuntDrive
