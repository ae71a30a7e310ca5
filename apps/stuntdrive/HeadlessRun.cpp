#include "apps/stuntdrive/HeadlessRun.h"

#include <iostream>
#include <memory>
#include <optional>

#include "apps/stuntdrive/AutomationHost.h"
#include "apps/stuntdrive/autopilot/Autopilot.h"
#include "apps/stuntdrive/autopilot/AutopilotRoute.h"
#include "apps/stuntdrive/autopilot/CashLedger.h"
#include "apps/stuntdrive/DesktopRun.h"
#include "apps/stuntdrive/GameHooks.h"
#include "apps/stuntdrive/Journaling.h"
#include "apps/stuntdrive/ScriptRunner.h"
#include "platform/core/StopSignal.h"
#include "platform/engine/Engine.h"
#include "platform/web/Browser.h"

namespace StuntDrive {

using namespace Platform;

namespace {

// The route's outcome in the log: milestones, failures and where the cash came from.
void ReportRoute(const Autopilot& pilot, const CashLedger& ledger, const std::string& endedBy) {
    std::string sources;
    const nlohmann::json bySource = ledger.Report();
    for (const auto& [source, entry] : bySource.items())
        sources += (sources.empty() ? "" : ", ") + source + " " + entry["cash"].dump();
    const std::string outcome =
        pilot.Finished() ? "finished"
                         : "stopped at \"" + pilot.CurrentTask() + "\" (" + endedBy + ")";
    const std::string line = "[autopilot] route " + outcome + " with " +
                             std::to_string(pilot.Failures()) + " failed tasks; cash from " +
                             (sources.empty() ? std::string("nothing") : sources);
    if (pilot.Finished() && pilot.Failures() == 0)
        Log::Info(line);
    else
        Log::Warning(line);
}

}  // namespace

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
    EngineAutomationHost host(engine);
    InstallAutomationHooks(engine, host);
    InstallOffscreenScreenshots(engine, host, o);
    JournalingHost journaling(engine, host);
    AutomationHost& scriptHost =
        engine.Events().Recorder() ? static_cast<AutomationHost&>(journaling) : host;
    if (engine.Events().Playing())
        InstallScriptPlayback(engine, host);
    ScriptRunner runner(engine, scriptHost, std::move(script), o.screenshotDir);
    std::unique_ptr<CashLedger> ledger;
    std::unique_ptr<Autopilot> pilot;
    if (o.autopilot) {
        ledger = std::make_unique<CashLedger>(engine);
        pilot = std::make_unique<Autopilot>(engine, scriptHost);
        PlanGameRoute(*pilot, engine, *ledger, o.screenshotDir);
    }

    // Without a script the run lasts --frames or --seconds (10 s by default); with one (or the
    // autopilot) it lasts until the script (or the route) ends, and --frames or --seconds cap it.
    const bool scripted = !o.script.empty() || o.autopilot;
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
    // What ended the run, for the log and the report (a replay lasts as long as its journal).
    std::string endedBy = o.replay.empty() ? "frame limit" : "end of the journal";
    for (int64_t f = 0; !limit || f < *limit; ++f) {
        if (const int signal = StopSignals::Received())
            engine.App().RequestQuit(StopSignals::Name(signal));
        if (engine.App().QuitRequested()) {
            endedBy = engine.App().QuitReason();
            break;
        }
        const bool scriptGoes = runner.BeforeFrame();
        if (pilot ? !pilot->BeforeFrame() : !scriptGoes && scripted)
            break;
        if (ledger)
            ledger->BeforeFrame();
        if (observer)
            observer->BeforeStep(engine, f);
        engine.Step(Engine::kHeadlessFrame);
        if (observer)
            observer->AfterStep(engine, f);
        if (ledger)
            ledger->AfterFrame();
        if (observer)
            observer->FrameDone(engine, f);
        // In a browser the page must stay live: hand it the thread every few simulated frames
        // (the simulated clock runs ahead of the display, as it does on the desktop).
        if (f % 10 == 9)
            Web::WaitForAnimationFrame();
    }
    if (engine.Events().HasNotedActions())
        engine.Step(Engine::kHeadlessFrame);  // the script's last actions go into the journal
    const bool cutShort = pilot ? !pilot->Finished() : scripted && !runner.Finished();
    if (scripted && !cutShort)
        endedBy = runner.Failed() ? "script error"
                  : pilot         ? "end of the route"
                                  : "end of the script";
    if (pilot) {
        ReportRoute(*pilot, *ledger, endedBy);
    } else if (cutShort) {
        Log::Error("[script] " + o.script + ": stopped before its end (" + endedBy + ")");
    }
    Log::Info("[app] ran " + std::to_string(Time::FrameCount()) + " frames (" + endedBy + ")");
    // A script that did not come to its end failed, whatever stopped it. A route that lost a task
    // on the way is a failed run, and so is one stopped before its end by anything but the
    // --frames or --seconds limit (a limit cut is asked for: the report says how far it got).
    int status = runner.Failed() || (pilot && pilot->Failures() > 0) ||
                         (cutShort && (!pilot || endedBy != "frame limit"))
                     ? 1
                     : 0;
    if (!o.report.empty()) {
        runner.AddDump("end");  // the run's closing state, after every step
        if (pilot) {
            runner.Attach("autopilot", pilot->Report());
            runner.Attach("cashBySource", ledger->Report());
        }
        runner.Attach("endedBy", endedBy);
        runner.Attach("errorLines", engine.GetLogger().Count(LogLevel::Error, ""));
        if (!runner.WriteReport(o.report))
            status = 1;
    }
    return status;
}

}  // namespace StuntDrive
