/*
 * Loads the web addresses from JSON and keeps one configuration for the whole game. LoadFile hands
 * the text to Parse, which checks the syntax, then the field names, then each address, and stops
 * at the first error. Shared fills its slot on first use and keeps the result until SetShared or
 * ResetShared changes it.
 */
#include "game/services/AppConfig.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"

namespace Velkar {

namespace {

using Json = nlohmann::json;

// A static inside a function is built on the first call, so use during another file's static
// initialisation still finds it ready.
std::unique_ptr<AppConfig>& SharedSlot() {
    static std::unique_ptr<AppConfig> shared;
    return shared;
}

// Reads one address field into `out`; returns the error text, or empty.
std::string ReadAddress(const Json& root, const char* field, const std::string& file,
                        std::string& out) {
    const std::string where = file + ": " + field;
    if (!root.contains(field))
        return where + ": missing";
    if (!root[field].is_string())
        return where + ": must be a text";
    // `out` is written before the address is checked and may hold a rejected one; Parse drops the
    // whole configuration on an error.
    out = root[field].get<std::string>();
    if (!Platform::Application::IsAcceptableUrl(out, ""))
        return where + ": must be an http or https address without spaces";
    return {};
}

}  // namespace

AppConfig::LoadResult AppConfig::LoadFile(const std::string& path) {
    std::string text, error;
    if (!Platform::ReadFileText(path, text, error))
        return {{}, error};
    return Parse(text, path);
}

AppConfig::LoadResult AppConfig::Parse(const std::string& text, const std::string& fileName) {
    Platform::JsonError syntax;
    std::optional<Json> parsed = Platform::ParseJson(text, syntax);
    if (!parsed)
        return {{}, syntax.ToString(fileName)};
    Json root = std::move(*parsed);
    if (!root.is_object())
        return {{}, fileName + ": must hold an object"};
    for (auto it = root.begin(); it != root.end(); ++it) {
        // An unknown name is an error, so a misspelt "storePageURL" is reported as itself and not
        // just as a missing field.
        if (it.key() != "storePageUrl" && it.key() != "privacyPolicyUrl")
            return {{}, fileName + ": " + it.key() + ": not a field of the app configuration"};
    }
    AppConfig config;
    std::string error = ReadAddress(root, "storePageUrl", fileName, config.storePageUrl);
    if (error.empty() && !config.storePageUrl.ends_with("id="))
        error = fileName + ": storePageUrl: must end in \"id=\" (the identifier follows it)";
    if (error.empty())
        error = ReadAddress(root, "privacyPolicyUrl", fileName, config.privacyPolicyUrl);
    // The result carries an empty configuration, even when the store page was valid and only the
    // privacy address failed.
    if (!error.empty())
        return {{}, error};
    return {config, {}};
}

std::string AppConfig::DefaultPath() {
    return std::string(SD_CONTENT_DIR) + "/app.json";
}

const AppConfig& AppConfig::Shared() {
    auto& slot = SharedSlot();
    if (!slot) {
        LoadResult loaded = LoadFile(DefaultPath());
        if (!loaded.error.empty())
            Platform::Log::Error("[app] " + loaded.error);
        // A failed load fills the slot too, with empty addresses, so later calls neither read the
        // file nor log again.
        slot = std::make_unique<AppConfig>(std::move(loaded.config));
    }
    return *slot;
}

// Replacing the slot destroys the old object, so references obtained from Shared must not be kept
// across this call or ResetShared.
void AppConfig::SetShared(AppConfig config) {
    SharedSlot() = std::make_unique<AppConfig>(std::move(config));
}

void AppConfig::ResetShared() {
    SharedSlot().reset();
}

}  // namespace Velkar
