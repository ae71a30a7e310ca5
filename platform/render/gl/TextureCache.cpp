/*
 * Turns content paths into GL textures: a locator finds the file, stb_image decodes it to RGBA8
 * and the renderer makes the texture. Every path asked for leaves an entry in the cache, whether
 * or not it loaded, and later requests are answered from that entry alone. The decoding functions
 * stand apart from the cache and need no renderer.
 */
#include "platform/render/gl/TextureCache.h"

#include <stb/stb_image.h>

#include <cstring>
#include <filesystem>

#include "platform/core/Log.h"

namespace Platform::GL {

namespace {

bool SafeContentPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos)
        return false;
    // Whole components are compared, so "a..b" passes while "a/../b" is refused.
    for (const auto& part : std::filesystem::path(path)) {
        if (part == "..")
            return false;
    }
    return true;
}

// Takes ownership of the pixels and frees them once copied; on failure `out` is left untouched.
bool Finish(stbi_uc* pixels, int width, int height, ImageData& out, std::string& error) {
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = why ? why : "not an image";
        return false;
    }
    out.width = width;
    out.height = height;
    // Four bytes a pixel whatever the file holds, because both decoders ask stb for 4 channels.
    // The product is taken in size_t, as it could overflow an int.
    out.rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace

std::optional<std::string> LocateInSourceContent(const std::string& contentPath) {
    if (!SafeContentPath(contentPath))
        return std::nullopt;
    // Joining an absolute path would drop the content folder, which is why the check above has to
    // come first.
    const std::filesystem::path path = std::filesystem::path(SD_CONTENT_DIR) / contentPath;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec))
        return path.string();
    return std::nullopt;
}

bool DecodeImageFile(const std::string& file, ImageData& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // Loaded first: the sizes are only known once stbi_load has run.
    stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    return Finish(pixels, w, h, out, error);
}

bool DecodeImage(const std::string& encoded, ImageData& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(encoded.data()),
                                            int(encoded.size()), &w, &h, &channels, 4);
    return Finish(pixels, w, h, out, error);
}

TextureCache::TextureCache(GlRenderer& renderer, ContentLocator locator)
    : renderer_(renderer), locator_(std::move(locator)) {}

TextureCache::~TextureCache() {
    for (auto& [path, entry] : entries_) {
        if (entry.texture)
            renderer_.DestroyTexture(entry.texture);
    }
}

TextureHandle TextureCache::Get(const std::string& contentPath) {
    if (auto it = entries_.find(contentPath); it != entries_.end())
        return it->second.texture;
    // The entry is made before anything can fail, so a missing or broken file leaves texture 0
    // behind and is neither searched for nor logged again.
    Entry& entry = entries_[contentPath];
    const std::optional<std::string> file = locator_ ? locator_(contentPath) : std::nullopt;
    if (!file) {
        Log::Error("[render] texture \"" + contentPath + "\" is not in the content; drawn white");
        return 0;
    }
    ImageData image;
    std::string error;
    if (!DecodeImageFile(*file, image, error)) {
        Log::Error("[render] texture \"" + *file + "\" cannot be decoded (" + error +
                   "); drawn white");
        return 0;
    }
    entry.texture = renderer_.CreateTexture(image);
    entry.size = {float(image.width), float(image.height)};
    return entry.texture;
}

// Never loads: the size is known only after Get has succeeded for the same path.
Vector2 TextureCache::SizeOf(const std::string& contentPath) const {
    auto it = entries_.find(contentPath);
    return it == entries_.end() ? Vector2(0, 0) : it->second.size;
}

}  // namespace Platform::GL
