// UiPainter: turns the UI's draw list (platform/ui UIDrawList: images and texts of every canvas,
// in draw order, with canvas-group alpha applied and the canvas scaled to fit) into the GL
// renderer's UI triangles.
//  - Images: a quad of the element's rectangle through its screen transform (rotation and scale
//    included), tinted by its colour, textured with its sprite (none: plain colour). Filled images
//    draw only their filled part: Horizontal and Vertical cut the quad (and its texture) at the
//    fill amount from the origin edge; Radial360 draws the sector from the origin direction
//    (0 top, 1 right, 2 bottom, 3 left), clockwise unless told otherwise, measured on the
//    rectangle as on a square (half the amount is always half the image).
//  - Texts: laid out by the font atlas at the pixel size they have on screen, in the element's
//    rectangle by its alignment, then carried through the same transform; they neither wrap nor
//    clip. A text's font handle picks the atlas of that face (DejaVu Sans when unset or missing).
// Needs the renderer, the atlases and the texture cache for its lifetime; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/TextureCache.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIDrawList.h"

namespace Platform::GL {

struct ImageFill {
    ImageType type = ImageType::Simple;
    FillMethod method = FillMethod::Radial360;
    int origin = 0;
    bool clockwise = true;
    float amount = 1.0f;
};

// Appends an image of `size` (local units, centred on the local origin) mapped to pixels by
// `toScreen`; `uv` is the texture rectangle (min u, min v, max u, max v; v up).
void AppendImage(UiDrawList& out, TextureHandle texture, const Matrix4& toScreen, Vector2 size,
                 Vector4 uv, Color color, const ImageFill& fill);

class UiPainter {
public:
    // Face file of a font handle's path, or empty for the default face.
    using FontLocator = std::function<std::string(const std::string& fontPath)>;

    UiPainter(GlRenderer& renderer, FontAtlas& defaultFont, TextureCache& textures,
              FontLocator fontLocator = {});
    ~UiPainter();

    // Appends every item of `list` in order.
    void Paint(const UIDrawList& list, UiDrawList& out);

private:
    void PaintImage(const UIDrawItem& item, UiDrawList& out);
    void PaintText(const UIDrawItem& item, UiDrawList& out);
    FontAtlas& AtlasFor(const std::string& fontPath);

    GlRenderer& renderer_;
    FontAtlas& defaultFont_;
    TextureCache& textures_;
    FontLocator fontLocator_;
    std::unordered_map<std::string, std::unique_ptr<FontAtlas>> atlases_;  // by face file
    std::unordered_map<std::string, FontAtlas*> byPath_;                   // by font handle path
    UiDrawList scratch_;
};

}  // namespace Platform::GL
