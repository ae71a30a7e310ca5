/*
 * Turns the JSON text of the ads configuration into three identifier maps and answers lookups on
 * them. LoadFile reads the text and hands it to Parse, which checks the android, ios and test sets
 * in that order and stops at the first error. A set is accepted whole or the entire config comes
 * back empty beside the error text. Shared keeps one process-wide instance in a slot filled on
 * first use, which SetShared and ResetShared replace or clear.
 */
#include "game/ads/AdsConfig.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"

namespace Velkar::Ads {

namespace {

using Json = nlohmann::json;

// A null slot means nothing is loaded yet. Being a function-local static, it is constructed on the
// first call, whatever the order of static initialisation elsewhere.
std::unique_ptr<AdsConfig>& SharedSlot() {
    static std::unique_ptr<AdsConfig> shared;
    return shared;
}

// Reads one identifier set; `nullable` fields may be null.
std::string ReadSet(const Json& root, const char* name, const std::vector<std::string>& fields,
                    const std::vector<std::string>& nullable, const std::string& file,
                    std::map<std::string, std::optional<std::string>>& out) {
    const std::string where = file + ": identifiers." + name;
    // contains must come before the index: on a const Json, operator[] with an absent key is
    // undefined behaviour.
    if (!root.contains(name) || !root[name].is_object())
        return where + ": must be an object";
    const Json& set = root[name];
    // Unknown keys are refused so that a misspelt nullable field is reported. Without this loop
    // "nativeID" would pass, and nativeId would quietly count as absent.
    for (auto it = set.begin(); it != set.end(); ++it) {
        if (std::find(fields.begin(), fields.end(), it.key()) == fields.end()) {
            return where + "." + it.key() + ": not an identifier of this set";
        }
    }
    for (const std::string& field : fields) {
        const bool mayBeNull = std::find(nullable.begin(), nullable.end(), field) != nullable.end();
        if (set.contains(field) && set[field].is_string()) {
            out[field] = set[field].get<std::string>();
        } else if (mayBeNull && (!set.contains(field) || set[field].is_null())) {
            // Absent and explicit null end up the same, as a present key without a value; a number
            // or an object still fails below.
            out[field] = std::nullopt;
        } else {
            // Fields read before this one stay in `out`, so the caller has to discard them.
            return where + "." + field +
                   (mayBeNull ? ": must be a text or null" : ": must be a text");
        }
    }
    return {};
}

}  // namespace

const std::vector<std::string>& AdsConfig::AndroidFields() {
    static const std::vector<std::string> kFields = {"AdsAppId",
                                                     "appOpenId",
                                                     "smallBannerId",
                                                     "ReactBannerId",
                                                     "InterstitialId",
                                                     "InterstitialNonVideoId",
                                                     "RewardedInterstitialId",
                                                     "RewardedId",
                                                     "nativeId"};
    return kFields;
}

const std::vector<std::string>& AdsConfig::IOSFields() {
    // Matching is case-sensitive and the sets differ: reactBannerId starts in lower case here but
    // not in the Android set, and InterstitialNonVideoId is refused.
    static const std::vector<std::string> kFields = {"AdsAppId",       "appOpenId",
                                                     "smallBannerId",  "reactBannerId",
                                                     "InterstitialId", "RewardedInterstitialId",
                                                     "RewardedId",     "nativeId"};
    return kFields;
}

const std::vector<std::string>& AdsConfig::TestFields() {
    static const std::vector<std::string> kFields = {"banner", "interstitial",
                                                     "rewardedInterstitial", "rewarded", "appOpen"};
    return kFields;
}

AdsConfig::LoadResult AdsConfig::LoadFile(const std::string& path) {
    std::string text, error;
    if (!Platform::ReadFileText(path, text, error))
        return {{}, error};
    return Parse(text, path);
}

AdsConfig::LoadResult AdsConfig::Parse(const std::string& text, const std::string& fileName) {
    LoadResult result;
    Platform::JsonError syntax;
    std::optional<Json> parsed = Platform::ParseJson(text, syntax);
    if (!parsed)
        return {{}, syntax.ToString(fileName)};
    Json root = std::move(*parsed);
    if (!root.is_object())
        return {{}, fileName + ": not a JSON object"};
    if (!root.contains("identifiers") || !root["identifiers"].is_object()) {
        return {{}, fileName + ": identifiers: must be an object"};
    }
    // A reference into root, so root has to outlive the three reads.
    const Json& ids = root["identifiers"];
    AdsConfig& c = result.config;
    result.error = ReadSet(ids, "android", AndroidFields(), {"nativeId"}, fileName, c.android);
    if (result.error.empty()) {
        result.error = ReadSet(ids, "ios", IOSFields(), {"nativeId"}, fileName, c.ios);
    }
    if (result.error.empty()) {
        std::map<std::string, std::optional<std::string>> test;
        result.error = ReadSet(ids, "test", TestFields(), {}, fileName, test);
        // No test field is nullable, so after a successful read each value is set; value_or only
        // unwraps the optional.
        for (auto& [k, v] : test)
            c.test[k] = v.value_or("");
    }
    // Drops sets already filled, for example a valid android set when ios fails.
    if (!result.error.empty())
        result.config = {};
    return result;
}

std::string AdsConfig::DefaultPath() {
    return std::string(SD_CONTENT_DIR) + "/ads/ads.json";
}

const AdsConfig& AdsConfig::Shared() {
    auto& slot = SharedSlot();
    if (!slot) {
        LoadResult loaded = LoadFile(DefaultPath());
        if (!loaded.error.empty()) {
            Platform::Log::Error("[ads] " + loaded.error + "; every ad format stays off");
        }
        // Stored even after a failed load, so the error is logged once and the file is not read
        // again until ResetShared.
        slot = std::make_unique<AdsConfig>(std::move(loaded.config));
    }
    return *slot;
}

// Destroys the previous instance, so references obtained earlier from Shared must not be used
// afterwards.
void AdsConfig::SetShared(AdsConfig config) {
    SharedSlot() = std::make_unique<AdsConfig>(std::move(config));
}

void AdsConfig::ResetShared() {
    SharedSlot().reset();
}

std::optional<std::string> AdsConfig::Android(const std::string& field) const {
    auto it = android.find(field);
    // An unknown field and a null one both give nullopt.
    return it == android.end() ? std::optional<std::string>() : it->second;
}

std::optional<std::string> AdsConfig::IOS(const std::string& field) const {
    auto it = ios.find(field);
    return it == ios.end() ? std::optional<std::string>() : it->second;
}

std::string AdsConfig::Test(const std::string& field) const {
    auto it = test.find(field);
    return it == test.end() ? std::string() : it->second;
}

}  // namespace Velkar::Ads
