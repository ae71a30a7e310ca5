// UI asset handles: a sprite (an image, or a region of a texture) and a font, named by their
// asset path under content/. The UI model only carries the handle; the renderer loads and caches
// what a path names. An empty handle means "none": an image without a sprite draws as a plain
// rectangle of its colour, a text without a font uses the renderer's default font.
#pragma once

#include <string>

namespace Platform {

struct SpriteHandle {
    // Asset path of the sprite's texture, e.g. "textures/coin.png"; empty: no sprite.
    std::string path;

    bool IsSet() const { return !path.empty(); }
    explicit operator bool() const { return IsSet(); }
    bool operator==(const SpriteHandle&) const = default;
};

struct FontHandle {
    // Asset path of the font file; empty: the renderer's default font.
    std::string path;

    bool IsSet() const { return !path.empty(); }
    bool operator==(const FontHandle&) const = default;
};

}  // namespace Platform
