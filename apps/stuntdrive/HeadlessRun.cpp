#include "apps/stuntdrive/HeadlessRun.h"

#include <iostream>
#include <optional>

#include "apps/stuntdrive/AutomationHost.h"
#include "apps/stuntdrive/DesktopRun.h"
#include "apps/stuntdrive/GameHooks.h"
#include "apps/stuntdrive/Journaling.h"
#include "apps/stuntdrive/ScriptRunner.h"
#include "platform/engine/Engine.h"

namespace StuntDrive {

using namespace Platform;

int RunHeadless(Engine& engine, const Options& o, RunObserver* observer) {
    Script script;
    script.file = "(no script)";
    if (!o.script.empty()) {
        ScriptParse parsed = LoadScript(o.script);
        if (!parsed.script) {
            std::cerr << "stuntdrive: " << parsed.error << "\n";
            return 2;
        }
        script = std::move(*parsed.script);
    }
    if (!o.report.empty())
        engine.GetLogger().SetCapture(true);
    EngineAutomationHost host(engine);
    InstallAutomationHooks(engine, host);
    InstallOffscreenScreenshots(engine, host, o);
    JournalingHost journaling(engine, host);
    AutomationHost& scriptHost =
        engine.Events().Recorder() ? static_cast<AutomationHost&>(journaling) : host;
    if (engine.Events().Playing())
        InstallScriptPlayback(engine, host);
    ScriptRunner runner(engine, scriptHost, std::move(script), o.screenshotDir);

    // Without a script the run lasts --frames or --seconds (10 s by default); with one it lasts
    // until the script ends, and --frames or --seconds cap it.
    const bool scripted = !o.script.empty();
    std::optional<int64_t> limit;
    if (o.frames)
        limit = *o.frames;
    if (o.seconds)
        limit = int64_t(*o.seconds * 60.0 + 0.5);
    if (!limit && !scripted)
        limit = 600;

    Log::Info("[app] Stunt Drive " + std::string(SD_VERSION) + " headless");
    if (observer)
        observer->Started(engine);
    for (int64_t f = 0; !limit || f < *limit; ++f) {
        if (engine.App().QuitRequested())
            break;
        if (!runner.BeforeFrame() && scripted)
            break;
        engine.Step(Engine::kHeadlessFrame);
        if (observer)
            observer->FrameDone(engine, f);
    }
    if (engine.Events().HasNotedActions())
        engine.Step(Engine::kHeadlessFrame);  // the script's last actions go into the journal
    if (scripted && !runner.Finished()) {
        Log::Warning("[script] " + o.script + ": stopped by the frame limit before its end");
    }
    Log::Info("[app] ran " + std::to_string(Time::FrameCount()) + " frames");
    int status = runner.Failed() ? 1 : 0;
    if (!o.report.empty()) {
        runner.AddDump("end");  // the run's closing state, after every step
        if (!runner.WriteReport(o.report))
            status = 1;
    }
    return status;
}

}  // namespace StuntDrive
