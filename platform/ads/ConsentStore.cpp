#include "platform/ads/ConsentStore.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"

namespace Platform::Ads {

std::optional<ConsentChoice> FileConsentStore::Load() {
    std::ifstream in(path_);
    if (!in)
        return std::nullopt;  // no choice made yet
    std::stringstream text;
    text << in.rdbuf();
    auto root = nlohmann::json::parse(text.str(), nullptr, false);
    if (!root.is_discarded() && root.is_object() && root.contains("consent") &&
        root["consent"].is_string()) {
        const std::string value = root["consent"].get<std::string>();
        if (value == "granted")
            return ConsentChoice::Granted;
        if (value == "denied")
            return ConsentChoice::Denied;
    }
    Log::Error(
        "[ads] " + path_ +
        ": consent: must be \"granted\" or \"denied\"; the consent form will be shown again");
    return std::nullopt;
}

void FileConsentStore::Save(ConsentChoice choice) {
    nlohmann::json root = {{"consent", choice == ConsentChoice::Granted ? "granted" : "denied"}};
    const std::string temp = path_ + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << root.dump() << "\n";
        if (!out.flush()) {
            Log::Error("[ads] cannot write the consent choice to " + temp);
            return;
        }
    }
    ::chmod(temp.c_str(), 0600);
    if (std::rename(temp.c_str(), path_.c_str()) != 0) {
        Log::Error("[ads] cannot replace " + path_ + " with " + temp);
    }
}

}  // namespace Platform::Ads
