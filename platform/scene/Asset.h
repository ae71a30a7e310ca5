// Asset: the base of everything loaded once from content/ and shared by handle
// (std::shared_ptr<T>): audio clips, textures, sprites, fonts, meshes, materials and prefabs.
// Each concrete asset type names its kind in `static constexpr const char* kAssetKind`, which is
// how the type registry describes a field holding it and how the asset cache picks a loader.
#pragma once

#include <string>

namespace Platform {

class Asset {
public:
    virtual ~Asset() = default;
    // The path it was loaded from, relative to the content folder ("textures/Road.png"), or a
    // built-in name; empty for assets made in code.
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }

private:
    std::string path_;
};

}  // namespace Platform
