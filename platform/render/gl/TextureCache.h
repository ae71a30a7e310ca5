// TextureCache: the GL textures of content images (PNG, JPEG), loaded once by content path and
// shared by every sprite and material that names them. A path that cannot be found or decoded is
// reported once and answers 0, which draws as white (a plain rectangle for a sprite).
// Needs the renderer (and its GL context) for its lifetime; textures go with the cache.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/render/gl/GlRenderer.h"

namespace Platform::GL {

// Full file path of a content path, or nothing when it is not there.
using ContentLocator = std::function<std::optional<std::string>(const std::string& contentPath)>;

// Looks in content/ of the source tree (refusing absolute paths and "..").
std::optional<std::string> LocateInSourceContent(const std::string& contentPath);

// Decodes an image file to RGBA8, top row first; false with `error` set when it cannot.
bool DecodeImageFile(const std::string& file, ImageData& out, std::string& error);
// The same from bytes in memory.
bool DecodeImage(const std::string& encoded, ImageData& out, std::string& error);

class TextureCache {
public:
    TextureCache(GlRenderer& renderer, ContentLocator locator);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a content path, or 0 when there is none (logged once per path).
    TextureHandle Get(const std::string& contentPath);
    // The size of a loaded texture in pixels (0 x 0 when unknown).
    Vector2 SizeOf(const std::string& contentPath) const;
    size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        TextureHandle texture = 0;
        Vector2 size{0, 0};
    };
    GlRenderer& renderer_;
    ContentLocator locator_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace Platform::GL
