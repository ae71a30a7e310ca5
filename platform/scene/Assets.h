// Assets: the process-wide cache of assets loaded from content folders. Each asset is loaded once
// per (kind, path) and shared by handle afterwards. Loaders are registered per kind by the
// modules that own the asset types (RegisterRenderTypes, RegisterSceneTypes).
//
// Content paths are relative ("textures/Road.png") and looked up in the content roots in order:
// the source content folder, then the folder the content generator writes at build time. A path
// that is absolute or climbs out with ".." is refused, so a scene file can only reach content.
// Main thread only, but for LocateIn and ReadTextFrom, which take the roots to search and touch
// nothing of the cache (the load worker reads scene files with them).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/Asset.h"

namespace Platform {

class Assets {
public:
    // Builds one asset from its content path; returns null and sets `error` when it cannot.
    using Loader = std::function<std::shared_ptr<Asset>(Assets& assets, const std::string& path,
                                                        std::string& error)>;

    static Assets& Instance();

    // The content roots, searched in order (default: the source content folder and the
    // generated content folder of the build).
    void SetRoots(std::vector<std::string> roots);
    const std::vector<std::string>& Roots() const { return roots_; }
    static std::vector<std::string> DefaultRoots();

    // The file of a content path in the first root that has it, or nothing.
    std::optional<std::string> Locate(std::string_view path) const;
    // Reads a whole content file; nothing (and `error` set) when it is missing or unreadable.
    std::optional<std::string> ReadText(std::string_view path, std::string& error) const;
    // The same in the roots given (any thread).
    static std::optional<std::string> LocateIn(const std::vector<std::string>& roots,
                                               std::string_view path);
    static std::optional<std::string> ReadTextFrom(const std::vector<std::string>& roots,
                                                   std::string_view path, std::string& error);
    // True when `path` is a relative path that stays inside the content roots.
    static bool IsSafePath(std::string_view path);

    void RegisterLoader(std::string kind, Loader loader);
    bool HasLoader(std::string_view kind) const;

    // The cached asset, loading it on first request; null (and `error` set) on failure.
    // Failures are cached too, so a broken file is reported once per path.
    std::shared_ptr<Asset> Load(std::string_view kind, std::string_view path,
                                std::string* error = nullptr);
    template <class A>
    std::shared_ptr<A> Load(std::string_view path, std::string* error = nullptr) {
        return std::dynamic_pointer_cast<A>(Load(A::kAssetKind, path, error));
    }
    // Puts an asset made in code under a path (built-ins, tests).
    void Put(std::string_view kind, std::string path, std::shared_ptr<Asset> asset);
    // Forgets every cached asset and the prefab files kept parsed (tests; a reload of changed
    // content).
    void Clear();

private:
    Assets();
    struct Entry {
        std::shared_ptr<Asset> asset;
        std::string error;
    };
    std::vector<std::string> roots_;
    std::map<std::string, Loader, std::less<>> loaders_;
    std::map<std::pair<std::string, std::string>, Entry> cache_;
};

}  // namespace Platform
