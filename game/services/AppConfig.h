// AppConfig: the application's own web addresses, configured in content/app.json:
//
//   {
//     "storePageUrl": "https://play.google.com/store/apps/details?id=",
//     "privacyPolicyUrl": "https://stuntdrive.example.com/privacy-policy"
//   }
//
// storePageUrl is the store's product page up to and including "id=": the application
// identifier is appended to it as it stands. privacyPolicyUrl is opened by the privacy button.
// Both must be http or https addresses. The file is outside input: a missing, mistyped or
// malformed field is reported with the file and the field, and then neither address is used
// (both read empty, and whoever would open one logs that and opens nothing).
#pragma once

#include <string>

namespace Velkar {

class AppConfig {
public:
    struct LoadResult;
    static LoadResult LoadFile(const std::string& path);
    static LoadResult Parse(const std::string& text, const std::string& fileName);

    // The configuration the game reads: the shipped file, loaded on first use (its error is
    // logged once). Tests replace it.
    static const AppConfig& Shared();
    static void SetShared(AppConfig config);
    static void ResetShared();
    static std::string DefaultPath();

    // The store product page ending in "id=", or empty when not configured.
    std::string storePageUrl;
    // The privacy-policy page, or empty when not configured.
    std::string privacyPolicyUrl;
};

struct AppConfig::LoadResult {
    AppConfig config;
    std::string error;  // empty on success
};

}  // namespace Velkar
