// SceneValidator: checks every field value of a SceneDocument against the registered types
// before anything is created: unknown fields, values of the wrong type, unknown enum values,
// references that resolve to nothing (or to an object without the component asked for),
// bindings to methods the component does not have or with the wrong argument, and assets and
// prefabs that cannot be loaded. Reports the first error with file, object path, component
// and field ("LevelsData[2].Level").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/SceneDocument.h"

namespace Platform {

class SceneValidator {
public:
    explicit SceneValidator(const SceneDocument& doc) : doc_(doc) {}

    // The document's first error (its own, from reading, or one found here), or nothing.
    std::optional<SceneError> Check();

    // Every check but whether the assets named load (those go through the asset cache, which is
    // the main thread's): any thread. The assets named before the first error found are listed
    // in `assets`; when AssetsLoad says they all load, the error found (or none) is Check's.
    struct AssetUse {
        std::string kind;
        std::string path;
        bool prefab = false;
        bool operator<(const AssetUse& o) const;
        bool operator==(const AssetUse& o) const;
    };
    std::optional<SceneError> CheckAllButAssets(std::vector<AssetUse>& assets);
    // Main thread: whether every asset listed loads.
    static bool AssetsLoad(const std::vector<AssetUse>& assets);

    // Deepest nesting of arrays and records inside one field value.
    static constexpr int kMaxValueDepth = 32;

private:
    // Each returns an error message, or empty when the value is fine; `where` grows with the
    // path into the value ("[2].Level").
    std::string CheckValue(const Json& v, const FieldType& t, const NodeSpec* scope,
                           std::string& where, int depth);
    std::string CheckNumbers(const Json& v, size_t n, const char* what);
    std::string CheckEnum(const Json& v, const FieldType& t);
    std::string CheckRecord(const Json& v, const FieldType& t, const NodeSpec* scope,
                            std::string& where, int depth);
    std::string CheckObjectRef(const Json& v, const NodeSpec* scope);
    std::string CheckComponentRef(const Json& v, std::type_index type, const NodeSpec* scope);
    std::string CheckAsset(const Json& v, const FieldType& t);
    std::string CheckBinding(const Json& v, const NodeSpec* scope);
    std::string CheckArgument(const Json& v, const struct MethodInfo& m, const NodeSpec* scope);
    std::optional<SceneError> CheckNode(const NodeSpec& node);

    static std::string CheckAssetNow(const std::string& kind, const std::string& path, bool prefab);

    const SceneDocument& doc_;
    std::vector<AssetUse>* deferred_ = nullptr;  // CheckAllButAssets: the assets named
};

}  // namespace Platform
