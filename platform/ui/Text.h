// Text: a line (or lines, split at '\n') of text drawn inside its rectangle in its colour, at
// `fontSize` canvas units, aligned by `alignment` (the nine anchors of the rectangle). Text that
// does not fit overflows the rectangle; the renderer neither wraps nor clips it.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"
#include "platform/ui/UIAssets.h"

namespace Platform {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string_view text) { text_ = text; }
    // Makes room for a text of `length` characters, so setting one that long allocates nothing.
    void ReserveText(size_t length) { text_.reserve(length); }
    int FontSize() const { return fontSize_; }
    // At least 1.
    void SetFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    const FontHandle& Font() const { return font_; }
    void SetFont(FontHandle font) { font_ = std::move(font); }

private:
    std::string text_;
    int fontSize_ = 40;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    FontHandle font_;
};

}  // namespace Platform
