/*
 * Turns a setup into an installed simulated ad network. The configuration file is read first; the
 * person flag, the command-line overrides and the run's seed are then applied to it in that order,
 * and the result goes to the network together with a consent store. Problems found on the way are
 * logged and do not stop the installation. Two helpers serve the callers around it: one works out
 * the viewer for a run without a window, the other lists the options a replay needs to answer ads
 * alike.
 */
#include "platform/ads/SimulatedNetworkSetup.h"

#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"

namespace Platform::Ads {

namespace {

constexpr const char* kConsentChoiceOption = "--consent-choice";

// A splitmix step, so that neighbouring run seeds give unrelated network seeds.
uint64_t MixSeed(uint64_t fileSeed, uint64_t runSeed) {
    // The + 1 keeps run seed 0 from cancelling the constant and passing the file's seed on
    // unchanged. Unsigned arithmetic wraps, so large seeds are fine. With file seed 1 and run seed
    // 1, z starts as 1 plus twice the constant.
    uint64_t z = fileSeed + 0x9E3779B97F4A7C15ull * (runSeed + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool Gives(const SimulatedNetworkSetup& setup, const std::string& option) {
    for (const auto& [name, value] : setup.overrides) {
        if (name == option)
            return true;
    }
    return false;
}

const char* ViewerName(std::optional<ViewerBehaviour> viewer) {
    if (!viewer)
        return "ignore";  // a person: the viewer does nothing by itself
    switch (*viewer) {
        case ViewerBehaviour::Watch:
            return "watch";
        case ViewerBehaviour::Close:
            return "close";
        case ViewerBehaviour::Ignore:
            return "ignore";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "ignore";
}

std::unique_ptr<ConsentStore> MakeConsentStore(const SimulatedNetworkSetup& setup) {
    if (setup.consentChoice.empty()) {
        if (setup.consentFile.empty())
            return std::make_unique<MemoryConsentStore>();
        return std::make_unique<FileConsentStore>(setup.consentFile);
    }
    // A given choice lives in memory even when consentFile is named. For "unset" nothing is saved,
    // so the store starts without a choice.
    auto store = std::make_unique<MemoryConsentStore>();
    if (setup.consentChoice == "granted")
        store->Save(ConsentChoice::Granted);
    else if (setup.consentChoice == "denied")
        store->Save(ConsentChoice::Denied);
    return store;
}

}  // namespace

std::string DefaultAdsConfigPath() {
    return std::string(SD_CONTENT_DIR) + "/ads/ads.json";
}

std::string CheckConsentChoice(const std::string& value) {
    if (value == "granted" || value == "denied" || value == "unset")
        return {};
    return std::string(kConsentChoiceOption) + ": must be granted, denied or unset";
}

SimulatedAdNetwork& InstallSimulatedAdNetwork(Engine& engine, const SimulatedNetworkSetup& setup) {
    const std::string path = setup.configPath.empty() ? DefaultAdsConfigPath() : setup.configPath;
    SimulatedNetworkConfig::LoadResult loaded = SimulatedNetworkConfig::LoadFile(path);
    if (!loaded.error.empty())
        Log::Error("[ads] " + loaded.error + "; the ad network runs with its defaults");
    SimulatedNetworkConfig config = std::move(loaded.config);
    // Must come before the overrides: an explicit "--ads-viewer watch" then sets a viewer again,
    // even with a person at the window. Clearing it later would drop that option.
    if (setup.person)
        config.viewer.reset();  // the file's viewer is for headless runs
    for (const auto& [option, value] : setup.overrides) {
        if (std::string error = config.ApplyOverride(option, value); !error.empty())
            Log::Error("[ads] " + error + "; ignored");
    }
    config.seed = MixSeed(config.seed, setup.runSeed);
    if (std::string error =
            setup.consentChoice.empty() ? std::string() : CheckConsentChoice(setup.consentChoice);
        !error.empty()) {
        Log::Error("[ads] " + error + "; the stored choice is used");
    }

    SimulatedAdNetwork::Options options;
    options.config = std::move(config);
    // Lockstep everywhere: loads complete at the same frames in a replay as in the run.
    options.lockstep = true;
    options.consentStore = MakeConsentStore(setup);
    auto& network = SimulatedAdNetwork::Install(engine, std::move(options));
    // Values are read back from the network because config and options have been moved from by
    // now.
    Log::Info(std::string("[ads] simulated ad network: fill ") +
              NumberFormat::General(network.Config().fillRate) + ", latency " +
              NumberFormat::General(network.Config().latencySeconds) + " s, consent region " +
              network.Config().consentRegion + ", viewer " + ViewerName(network.Viewer()));
    return network;
}

std::optional<ViewerBehaviour> HeadlessViewer(const SimulatedNetworkSetup& setup) {
    const std::string path = setup.configPath.empty() ? DefaultAdsConfigPath() : setup.configPath;
    SimulatedNetworkConfig config = SimulatedNetworkConfig::LoadFile(path).config;
    // Only the viewer option matters here, and setup.person is not consulted, so the file's viewer
    // counts even when the setup was made for a person.
    for (const auto& [option, value] : setup.overrides) {
        if (option == "--ads-viewer")
            config.ApplyOverride(option, value);
    }
    return config.viewer;
}

std::vector<std::string> AdsArgsForRecording(const SimulatedAdNetwork& network,
                                             const SimulatedNetworkSetup& setup) {
    std::vector<std::string> args;
    // A person's run has no viewer and is therefore recorded as "ignore". The spellings from
    // ViewerName must stay ones that ApplyOverride accepts.
    if (!Gives(setup, "--ads-viewer"))
        args.insert(args.end(), {"--ads-viewer", ViewerName(network.Viewer())});
    if (setup.consentChoice.empty()) {
        // Recording the starting choice frees the replay from the consent file: a run that began
        // with consent granted adds "--consent-choice" "granted".
        const auto choice = network.StartingChoice();
        args.insert(args.end(),
                    {kConsentChoiceOption, !choice                             ? "unset"
                                           : *choice == ConsentChoice::Granted ? "granted"
                                                                               : "denied"});
    }
    return args;
}

}  // namespace Platform::Ads
