// The JSON value type of scene, prefab and asset files (nlohmann::json, insertion order kept so
// that a saved file lists fields in the order they were registered).
#pragma once

#include <nlohmann/json.hpp>

namespace Platform {

using Json = nlohmann::ordered_json;

}  // namespace Platform
