// UIDrawList: what a renderer draws for the UI this frame, in draw order (first item at the
// bottom). Renderer-neutral: it names each element, where it is and how it looks; the renderer
// turns sprites and fonts into textures and glyphs.
//
// For each item the renderer reads:
//  - `toScreen`: maps the element's local plane (origin at its centre, canvas units, y up) to
//    screen pixels (origin bottom-left, y up): the corners are (±size.x/2, ±size.y/2);
//  - `color`: the element's colour with its alpha multiplied by every canvas group above it;
//    items whose alpha is 0 are left out;
//  - an Image's sprite (none: a plain rectangle), type and fill settings (see Image.h);
//  - a Text's string, font, size (canvas units; times `scaleFactor` for pixels) and alignment.
#pragma once

#include <vector>

#include "platform/core/MathUtil.h"

namespace Platform {

class UISystem;
class Image;
class Text;

struct UIDrawItem {
    const Image* image = nullptr;  // exactly one of image and text is set
    const Text* text = nullptr;
    Matrix4 toScreen{1.0f};
    Vector2 size{0, 0};
    Color color;
    float scaleFactor = 1.0f;  // screen pixels per canvas unit
};

class UIDrawList {
public:
    // Rebuilds the list from the UI system's canvases.
    void Build(const UISystem& ui);
    const std::vector<UIDrawItem>& Items() const { return items_; }

private:
    std::vector<UIDrawItem> items_;
};

}  // namespace Platform
