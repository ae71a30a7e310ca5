#include "apps/stuntdrive/App.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "apps/stuntdrive/DesktopRun.h"
#include "apps/stuntdrive/HeadlessRun.h"
#include "apps/stuntdrive/Options.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/SqlitePreferenceStore.h"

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

int Run(const std::vector<std::string>& args) {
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
    EngineConfig config;
    config.seed = o.seed;
    Engine engine(config);
    if (!o.logFile.empty() && !engine.GetLogger().OpenFile(o.logFile))
        return 1;
    engine.SetPrefs(SqlitePreferenceStore::OpenOrInMemory(ResolveDataDir(o.dataDir)));
    if (o.offline)
        engine.App().OverrideReachability(NetworkReachability::NotReachable);
    if (WantsWindow(o)) {
        if (auto status = RunWindowed(engine, o, ResolveDataDir(o.dataDir)))
            return *status;
        Log::Warning("[app] no window could be opened; running headless");
    }
    return RunHeadless(engine, o);
}

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Run(args);
}

}  // namespace StuntDrive
