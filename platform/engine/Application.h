// Application: the running program's identity and its links to the device: version string,
// application identifier, opening web addresses, quitting, focus and pause, and network
// reachability (with an override for tests and --offline).
// OpenURL accepts only http and https addresses (and the store scheme when one is configured);
// the address goes to the backend's opener as one argument, never through a shell.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

class Engine;

class Application {
public:
    explicit Application(Engine& engine) : engine_(engine) {}

    // Opens an address that passed validation; returns false when it could not be handed over.
    using UrlOpener = std::function<bool(const std::string& url)>;

    static std::string Version();
    static std::string Identifier();
    static void OpenURL(std::string_view url);
    // `why` is what the run's report gives as its end ("idle quit", "window closed").
    static void Quit(std::string_view why = "the game quit");
    static NetworkReachability InternetReachability();

    // Instance side, reached through the engine.
    const std::string& GetVersion() const { return version_; }
    void SetVersion(std::string v) { version_ = std::move(v); }
    const std::string& GetIdentifier() const { return identifier_; }
    void SetIdentifier(std::string id) { identifier_ = std::move(id); }
    // An extra accepted scheme such as "market" (empty: none).
    void SetStoreScheme(std::string scheme) { storeScheme_ = std::move(scheme); }
    void SetUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
    // Validates and opens; every address accepted or refused is kept for reports and tests.
    bool Open(std::string_view url);
    const std::vector<std::string>& OpenedUrls() const { return opened_; }
    static bool IsAcceptableUrl(std::string_view url, std::string_view storeScheme);

    void RequestQuit(std::string_view why = "the game quit");
    bool QuitRequested() const { return quitRequested_; }
    // Why the first quit was asked for (empty while none was).
    const std::string& QuitReason() const { return quitReason_; }
    void SetQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }

    NetworkReachability Reachability() const;
    // The device's reachability as the backend reports it.
    void SetDeviceReachability(NetworkReachability r) { device_ = r; }
    // Forces a value (tests, --offline); cleared with ClearReachabilityOverride.
    void OverrideReachability(NetworkReachability r) {
        override_ = r;
        hasOverride_ = true;
    }
    void ClearReachabilityOverride() { hasOverride_ = false; }

    // Pause: OnApplicationPause(paused) on every live component, once per change.
    void SetPaused(bool paused);
    bool IsPaused() const { return paused_; }

private:
    Engine& engine_;
    std::string version_ = SD_VERSION;
    std::string identifier_ = "com.stuntdrive.game";
    std::string storeScheme_;
    UrlOpener opener_;
    std::vector<std::string> opened_;
    bool quitRequested_ = false;
    std::string quitReason_;
    std::function<void()> quitHandler_;
    NetworkReachability device_ = NetworkReachability::ReachableViaLocalAreaNetwork;
    NetworkReachability override_ = NetworkReachability::NotReachable;
    bool hasOverride_ = false;
    bool paused_ = false;
};

}  // namespace Platform
