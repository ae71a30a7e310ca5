#include "apps/stuntdrive/DesktopRun.h"

#include "platform/core/Log.h"

#if SD_HAVE_DESKTOP
#include <functional>
#include <memory>

#include "apps/stuntdrive/GameHooks.h"
#include "apps/stuntdrive/Journaling.h"
#include "apps/stuntdrive/ScriptRunner.h"
#include "game/garage/TouchRotateObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

#include "platform/core/JsonFile.h"
#include "platform/sdl/DesktopRunner.h"
#include "platform/sdl/OffscreenCamera.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/web/Browser.h"
#endif

namespace StuntDrive {

using namespace Platform;

#if SD_HAVE_DESKTOP

namespace {

// Every object a drag turns (the garage's cars) that is showing: its path and its turn about the
// vertical, in degrees.
nlohmann::json DescribeTurntables(Engine& engine) {
    nlohmann::json out = nlohmann::json::array();
    // Held in a std::function because the lambda calls itself by name to walk down the tree. An
    // inactive object ends the walk for its whole subtree, as nothing below it can be showing.
    std::function<void(SceneObject&)> visit = [&](SceneObject& object) {
        if (!object.ActiveInHierarchy())
            return;
        if (object.GetComponent<TouchRotateObject>()) {
            out.push_back({{"path", object.Path()},
                           {"yaw", Math::ToEuler(object.GetTransform().Rotation()).y}});
        }
        for (size_t i = 0; i < object.ChildCount(); ++i)
            visit(object.Child(i));
    };
    for (size_t s = 0; s < engine.Scenes().LoadedCount(); ++s) {
        const Scene& scene = engine.Scenes().LoadedAt(s);
        for (size_t r = 0; r < scene.RootCount(); ++r)
            visit(scene.Root(r));
    }
    return out;
}

}  // namespace

bool WantsWindow(const Options& options) {
    // Automation scripts and the autopilot run on the fixed headless clock so that their
    // results repeat.
    return !options.headless && options.script.empty() && !options.autopilot &&
           SdlWindow::DisplayAvailable();
}

std::optional<int> RunWindowed(Engine& engine, const Options& options, const std::string& dataDir,
                               RunObserver* observer) {
    DesktopConfig config;
    config.window.width = options.windowWidth;
    config.window.height = options.windowHeight;
    config.window.fullscreen = options.fullscreen;
    config.screenshotDir = options.screenshotDir.empty() ? "." : options.screenshotDir;
    (void)dataDir;
    DesktopRunner runner(engine);
    // Leaves before any hook or state source is installed, so the caller can go on headless with
    // the same engine.
    if (!runner.Open(config))
        return std::nullopt;
    Log::Info("[app] Stunt Drive " + std::string(SD_VERSION) + " in a window");
    EngineAutomationHost host(engine);
    InstallAutomationHooks(engine, host);
    if (engine.Events().Playing())
        InstallScriptPlayback(engine, host);  // a scripted run replayed in a window
    // Given an empty script: it has no steps to play and serves here for its snapshots, dumps and
    // report.
    ScriptRunner reporter(engine, host, Script{}, options.screenshotDir);
    // The page around a web build reads the running game's state (its tests wait on screens).
    Web::SetStateSource([&reporter, &engine] {
        nlohmann::json state = reporter.Snapshot();
        state["turntables"] = DescribeTurntables(engine);
        return DumpJson(state);
    });
    RunLimits limits;
    limits.frames = options.frames;
    limits.seconds = options.seconds;
    if (observer) {
        observer->Started(engine);
        // Captures the observer by value and the engine by reference; both are used only while Run
        // below is going.
        limits.beforePass = [observer, &engine](int64_t f) { observer->BeforeStep(engine, f); };
    }
    const int64_t frames = runner.Run(limits);
    // The state source refers to the local `reporter`, so it has to be cleared before this
    // function returns and destroys it.
    Web::SetStateSource(nullptr);
    Log::Info("[app] ran " + std::to_string(frames) + " frames, drew " +
              std::to_string(runner.FramesDrawn()) + " of them");
    if (options.report.empty())
        return 0;
    // The end state and the count of error lines are added before writing, because the file holds
    // only what the reporter has by then. Logged errors do not change the exit status; a report
    // that cannot be written makes it 1.
    reporter.AddDump("end");
    reporter.Attach("errorLines", engine.GetLogger().Count(LogLevel::Error, ""));
    return reporter.WriteReport(options.report) ? 0 : 1;
}

void ShowStartupError(const std::string& message) {
    SdlWindow::ShowError("Stunt Drive", message);
}

void InstallOffscreenScreenshots(Engine& engine, EngineAutomationHost& host,
                                 const Options& options) {
    // A hook that is already installed is kept.
    if (host.screenshotHook)
        return;
    // Camera and failure text are shared pointers because the hook outlives this call and a
    // std::function must be copyable; copies of the hook then use the same camera. Nothing is
    // opened until the first screenshot, so runs that take none do not pay for it.
    auto camera = std::make_shared<OffscreenCamera>(engine);
    auto failed = std::make_shared<std::string>();
    const int width = options.windowWidth, height = options.windowHeight;
    host.screenshotHook = [camera, failed, width, height](const std::string& path,
                                                          std::string& error) {
        // One try at opening: a machine without GL says so at every screenshot step.
        if (failed->empty() && !camera->IsOpen())
            camera->Open(width, height, *failed);
        if (!camera->IsOpen()) {
            // The text kept from the one failed opening is given again at each later step.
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

std::optional<int> RunWindowed(Engine&, const Options&, const std::string&, RunObserver*) {
    return std::nullopt;
}

#endif

}  // namespace StuntDrive
