// FontAtlas: text for the UI through SDL_ttf. Glyphs are rendered once per pixel size and kept in
// 1024 x 1024 atlas textures of the GlRenderer (new pages are added as they fill up); laying out
// a string appends textured quads to a UiDrawList. Strings are UTF-8; invalid bytes draw as
// U+FFFD. Lines break at '\n' and, when wrapping, at spaces that would overflow the rectangle.
// Relies on TTF_Init having been called (FontAtlas::Open does it) and on the renderer outliving
// the atlas.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/gl/GlRenderer.h"

typedef struct _TTF_Font TTF_Font;

namespace Platform::GL {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
    int pixelSize = 24;
    Color color = Color::White();
    TextHAlign horizontal = TextHAlign::Left;
    TextVAlign vertical = TextVAlign::Top;
    bool wrap = true;
    float lineSpacing = 1.0f;
};

class FontAtlas {
public:
    FontAtlas(GlRenderer& renderer);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // The font file to use (a TrueType file); false with an error naming the file when SDL_ttf
    // cannot open it.
    bool Open(const std::string& fontPath);
    bool IsOpen() const { return !path_.empty(); }
    // The system's DejaVu Sans, or empty when it is not installed.
    static std::string DefaultFontPath();

    // Appends `text` laid out in the rectangle `min`..`max` (window pixels, y up).
    void AppendText(UiDrawList& out, std::string_view text, Vector2 min, Vector2 max,
                    const TextStyle& style);
    // Width and height of the laid-out text in pixels, wrapping at `maxWidth` (<= 0: no limit).
    Vector2 Measure(std::string_view text, int pixelSize, float maxWidth = 0,
                    float lineSpacing = 1.0f);

    size_t GlyphCount() const { return glyphs_.size(); }
    size_t PageCount() const { return pages_.size(); }

    static constexpr int kPageSize = 1024;

private:
    struct Glyph {
        TextureHandle page = 0;
        Vector2 uvMin{0, 0}, uvMax{0, 0};
        int width = 0, height = 0;  // of the rendered box, line height tall
        int advance = 0;
    };
    struct Page {
        TextureHandle texture = 0;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
    };
    struct Line {
        size_t begin, end;  // code point range
        float width;
    };

    TTF_Font* FontFor(int pixelSize);
    const Glyph* GlyphFor(int pixelSize, char32_t codePoint);
    bool Place(int width, int height, Page*& page, int& x, int& y);
    void BreakLines(const std::vector<char32_t>& text, int pixelSize, float maxWidth,
                    std::vector<Line>& lines);
    float Advance(TTF_Font* font, int pixelSize, char32_t previous, char32_t current);

    GlRenderer& renderer_;
    std::string path_;
    std::unordered_map<int, TTF_Font*> fonts_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<Page> pages_;
    std::vector<char32_t> codePoints_;  // scratch
    std::vector<Line> lines_;           // scratch
};

// Decodes UTF-8 into code points; malformed sequences become U+FFFD.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace Platform::GL
