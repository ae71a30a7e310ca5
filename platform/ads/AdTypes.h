// AdTypes: the plain values of the advertising SDK interface: formats, sizes and anchors, ad
// requests, errors, paid-event values, rewards, initialization status and the consent module's
// statuses and parameters. Nothing here talks to a network.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Platform::Ads {

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };

// "banner", "interstitial", "rewarded", "rewarded_interstitial", "app_open".
const char* AdFormatName(AdFormat format);
// The format of a configuration name above, or nothing.
std::optional<AdFormat> AdFormatFromName(const std::string& name);

// Anchor of a banner on the screen.
enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

// A banner size in density-independent points.
struct AdSize {
    int width = 320;
    int height = 50;
    // The standard banner (320 x 50).
    static AdSize Banner() { return {320, 50}; }
    // The medium rectangle (300 x 250).
    static AdSize MediumRectangle() { return {300, 250}; }
    bool operator==(const AdSize&) const = default;
};

// One ad request. The game hands a default one; the network fills in how it served it.
struct AdRequest {
    // Extra targeting keywords (none by default).
    std::map<std::string, std::string> extras;
};

// Device-wide request settings handed to the SDK once (a default one specifies nothing).
struct RequestConfiguration {
    std::optional<bool> tagForChildDirectedTreatment;
    std::optional<bool> tagForUnderAgeOfConsent;
};

// Error codes the SDK reports.
enum class AdErrorCode {
    Internal = 0,
    InvalidRequest = 1,
    Network = 2,
    NoFill = 3,
    AlreadyShowing = 4,
    NotReady = 5,
    NoNetworkInstalled = 6
};

// A load, show or inspector error: a code, a one-line message and the reporting domain.
struct AdError {
    AdErrorCode code = AdErrorCode::Internal;
    std::string message;
    std::string domain = "ads.simulated";

    const std::string& GetMessage() const { return message; }
    int GetCode() const { return int(code); }
    // The full text description: "Code: 3, Message: No fill., Domain: ads.simulated".
    std::string ToString() const;
};
using LoadAdError = AdError;
using AdInspectorError = AdError;

// The value of one paid event: an ISO currency code and an amount in millionths of it.
struct AdValue {
    std::string currencyCode = "USD";
    int64_t value = 0;
    enum class Precision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
    Precision precision = Precision::Estimated;
};

// The reward a rewarded format grants: an amount and a type ("coins").
struct Reward {
    double amount = 0;
    std::string type;
};

// Per-adapter readiness reported when initialization completes.
struct InitializationStatus {
    enum class State { NotReady, Ready };
    struct Adapter {
        State state = State::NotReady;
        std::string description;
    };
    std::map<std::string, Adapter> adapters;
};

// Consent module.
enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class PrivacyOptionsRequirementStatus { Unknown = 0, NotRequired = 1, Required = 2 };

struct ConsentDebugSettings {
    // Pretend the device is in this region ("eea" or "other"); empty: no debug geography.
    std::string geography;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    std::optional<ConsentDebugSettings> debugSettings;
};

// A consent-information or consent-form failure.
struct FormError {
    int errorCode = 0;
    std::string message;
    std::string ToString() const;
};

}  // namespace Platform::Ads
