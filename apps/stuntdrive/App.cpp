#include "apps/stuntdrive/App.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "apps/stuntdrive/ContentTypes.h"
#include "apps/stuntdrive/DesktopRun.h"
#include "apps/stuntdrive/FreeDrive.h"
#include "apps/stuntdrive/HeadlessRun.h"
#include "apps/stuntdrive/Journaling.h"
#include "apps/stuntdrive/Options.h"
#include "platform/ads/SimulatedNetworkSetup.h"
#include "platform/core/StopSignal.h"
#include "platform/engine/Engine.h"
#include "platform/haptics/Haptics.h"
#include "platform/prefs/PreferenceFiles.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/scene/ContentValidator.h"
#include "platform/scene/SceneIndex.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/tween/TweenSystem.h"
#include "platform/vehicle/DriverInputProvider.h"

namespace StuntDrive {

using namespace Platform;

std::string ResolveDataDir(const std::string& option) {
    if (!option.empty())
        return option;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/stuntdrive";
    }
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/stuntdrive";
}

// --validate [DIR]: every error on stderr, a summary on stdout; 1 when anything is wrong.
int Validate(const std::string& option) {
    RegisterContentTypes();
    const std::string folder = option.empty() ? std::string(SD_CONTENT_DIR) : option;
    ContentValidator::Result r = ContentValidator::CheckFolder(folder);
    for (const SceneError& e : r.errors)
        std::cerr << e.ToString() << "\n";
    std::cout << "validate: " << folder << ": " << r.scenes << " scenes, " << r.prefabs
              << " prefabs, " << r.errors.size() << (r.errors.size() == 1 ? " error" : " errors")
              << "\n";
    return r.errors.empty() ? 0 : 1;
}

// --list-types: the scene-file vocabulary, one type per paragraph, for people writing content.
int ListTypes() {
    RegisterContentTypes();
    for (const TypeInfo* t : TypeRegistry::Instance().All()) {
        const char* kind = t->category == TypeCategory::Component ? "component"
                           : t->category == TypeCategory::Enum    ? "enum"
                                                                  : "record";
        std::cout << t->name << " (" << kind << ")\n";
        for (const std::type_index& base : t->bases)
            if (const TypeInfo* b = TypeRegistry::Instance().Find(base))
                std::cout << "  base " << b->name << "\n";
        for (const auto& [name, value] : t->enumValues)
            std::cout << "  " << name << " = " << value << "\n";
        for (const FieldInfo& f : t->fields)
            std::cout << "  " << f.name << ": " << f.type.Describe() << "\n";
        for (const MethodInfo& m : t->methods) {
            std::string arg = m.arg == ArgKind::None ? "" : ArgKindName(m.arg);
            if (const TypeInfo* e = TypeRegistry::Instance().Find(m.enumType))
                arg += " " + e->name;
            if (!m.assetKind.empty())
                arg += " " + m.assetKind + ", may be left out";
            std::cout << "  " << m.name << "(" << arg << ")\n";
        }
    }
    return 0;
}

namespace {

// Room for the tweens alive at once in play (screens fading, messages dropping, coins turning).
constexpr size_t kTweenRoom = 256;

// The services the game reaches in play, made with the engine: made on first use, they would
// take their memory in the frame of that use (the first stunt message's drop, the first
// haptic pulse, the car's first read of its controls).
void InstallPlayServices(Engine& engine) {
    TweenSystem::Of(engine).Reserve(kTweenRoom);
    Haptics::Of(engine);
    DriverInputProvider::Of(engine);
}

// The simulated ad network of this run: a person answers at a window, the headless viewer
// otherwise; a replay keeps to the journal's consent choice and never touches the stored one.
Ads::SimulatedNetworkSetup AdsSetup(const Options& run, bool replaying) {
    Ads::SimulatedNetworkSetup ads;
    ads.overrides = run.adsOverrides;
    ads.runSeed = run.seed;
    ads.person = WantsWindow(run);
    ads.consentChoice = run.consentChoice;
    if (replaying && ads.consentChoice.empty())
        ads.consentChoice = "unset";
    if (ads.consentChoice.empty())
        ads.consentFile = ResolveDataDir(run.dataDir) + "/ads-consent.json";
    return ads;
}

}  // namespace

int Run(const std::vector<std::string>& args, RunObserver* observer) {
    ParseResult parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "stuntdrive: " << parsed.error << "\n" << Usage();
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::cout << Usage();
        return 0;
    }
    if (o.version) {
        std::cout << "stuntdrive " << SD_VERSION << "\n";
        return 0;
    }
    if (o.validateDir)
        return Validate(*o.validateDir);
    if (o.listTypes)
        return ListTypes();
    ReplaySetup replay;
    if (!parsed.options.replay.empty()) {
        replay = PrepareReplay(parsed.options);
        if (!replay.error.empty()) {
            std::cerr << "stuntdrive: " << replay.error << "\n";
            return 2;
        }
    }
    const Options& run = replay.player ? replay.options : o;
    // One game per data folder (a replay keeps its store in memory and touches none). Made
    // before the engine, so the lock outlives the store's last save.
    DataFolderLock folderLock;
    std::string unlocked;
    if (!replay.player) {
        const std::string dataDir = ResolveDataDir(run.dataDir);
        std::string reason;
        DataFolderLock::Status lock = folderLock.Acquire(dataDir, reason);
        if (lock == DataFolderLock::Status::InUse) {
            const std::string message = "the data folder '" + dataDir +
                                        "' is in use by another Stunt Drive; close that one "
                                        "first, or give this one its own with --data-dir";
            std::cerr << "stuntdrive: " << message << "\n";
            if (WantsWindow(run))
                ShowStartupError(message);
            return 1;
        }
        if (lock == DataFolderLock::Status::Unavailable)
            unlocked = reason;
    }
    // From here on SIGTERM and SIGINT end the run at the next frame, the ordinary way.
    StopSignals stopSignals;
    EngineConfig config;
    config.seed = run.seed;
    // From the first line on: the report's first dump holds everything logged at start-up.
    config.captureLog = !run.report.empty() || run.autopilot;
    Engine engine(config);
    if (!run.logFile.empty() && !engine.GetLogger().OpenFile(run.logFile))
        return 1;
    if (!unlocked.empty()) {
        Log::Warning("[app] cannot make sure no other game uses the data folder (" + unlocked +
                     ")");
    }
    RegisterContentTypes();
    SceneIndex::RegisterContentScenes(engine.Scenes());
    if (replay.player)
        engine.SetPrefs(std::move(replay.prefs));
    else
        engine.SetPrefs(SqlitePreferenceStore::OpenOrInMemory(ResolveDataDir(run.dataDir)));
    if (run.offline)
        engine.App().OverrideReachability(NetworkReachability::NotReachable);
    Ads::SimulatedNetworkSetup ads = AdsSetup(run, replay.player != nullptr);
    Ads::SimulatedAdNetwork& network = Ads::InstallSimulatedAdNetwork(engine, ads);
    InstallPlayServices(engine);
    if (!StartGame(engine))
        return 1;  // the reason is logged
    if (!run.record.empty()) {
        std::vector<std::string> recorded = args;
        for (std::string& a : Ads::AdsArgsForRecording(network, ads))
            recorded.push_back(std::move(a));
        auto recorder =
            std::make_unique<JournalRecorder>(run.record, RecordingHeader(recorded, engine));
        if (!recorder->Error().empty()) {
            std::cerr << "stuntdrive: " << recorder->Error() << "\n";
            return 1;
        }
        engine.Events().StartRecording(std::move(recorder));
    }
    if (replay.player) {
        Log::Info("[replay] playing " + run.replay + " (" +
                  std::to_string(replay.player->FrameCount()) + " frames, seed " +
                  std::to_string(run.seed) + ")");
        engine.Events().StartPlayback(std::move(replay.player));
    }
    std::optional<int> windowed;
    if (WantsWindow(run)) {
        windowed = RunWindowed(engine, run, ResolveDataDir(run.dataDir));
        if (!windowed) {
            Log::Warning("[app] no window could be opened; running headless");
            network.SetViewer(Ads::HeadlessViewer(ads));
        }
    }
    int status = windowed ? *windowed : RunHeadless(engine, run, observer);
    if (const int signal = StopSignals::Received()) {
        Log::Warning(std::string("[app] stopped by ") + StopSignals::Name(signal));
        status = 128 + signal;
    }
    if (JournalRecorder* recorder = engine.Events().Recorder()) {
        recorder->Finish();
        if (!recorder->Error().empty()) {
            Log::Error("[app] the journal is incomplete: " + recorder->Error());
            status = 1;
        } else {
            Log::Info("[app] journal written to " + run.record);
        }
        engine.Events().StopRecording();
    }
    return status;
}

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Run(args);
}

}  // namespace StuntDrive
