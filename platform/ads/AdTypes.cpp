/*
 * Converts ad formats to and from their configuration names and writes errors out as text.
 */
#include "platform/ads/AdTypes.h"

namespace Platform::Ads {

namespace {
// Indexed by AdFormat's value, so the order must follow the enum, and the loop bound in
// AdFormatFromName must match the length.
constexpr const char* kFormatNames[] = {"banner", "interstitial", "rewarded",
                                        "rewarded_interstitial", "app_open"};
}

const char* AdFormatName(AdFormat format) {
    return kFormatNames[int(format)];
}

std::optional<AdFormat> AdFormatFromName(const std::string& name) {
    for (int i = 0; i < 5; ++i) {
        if (name == kFormatNames[i])
            return AdFormat(i);
    }
    return std::nullopt;
}

std::string AdError::ToString() const {
    return "Code: " + std::to_string(int(code)) + ", Message: " + message + ", Domain: " + domain;
}

std::string FormError::ToString() const {
    return "Error " + std::to_string(errorCode) + ": " + message;
}

}  // namespace Platform::Ads
