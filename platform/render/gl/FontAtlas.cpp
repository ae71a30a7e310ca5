/*
 * Turns UTF-8 strings into textured quads. A string is decoded to code points, broken into lines,
 * and then each code point goes through a glyph cache that rasterises and uploads it on first use.
 * Fonts are cached per pixel size, glyphs per size and code point, and the boxes are packed into
 * shared page textures. Measure and AppendText run the same decoding and line breaking and
 * overwrite the same scratch vectors, so one call's lines do not outlive the next call. Open has
 * to succeed first: until then Measure gives zero and AppendText appends nothing.
 */
#include "platform/render/gl/FontAtlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/Log.h"

namespace Platform::GL {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr int kPadding = 1;

// The pixel size fills the upper 32 bits and the code point the lower 32, so two sizes of one
// character cannot collide: size 24 and 'A' (0x41) give 0x1800000041.
uint64_t GlyphKey(int pixelSize, char32_t c) {
    return (uint64_t(pixelSize) << 32) | c;
}

}  // namespace

// A malformed sequence costs one byte: it yields one U+FFFD and decoding resumes at the very next
// byte, so a valid character after the damage survives. The bytes E2 82 41 give U+FFFD, U+FFFD,
// 'A'.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Counts the continuation bytes from the lead byte's top bits: 110 means 1, 1110 means 2,
        // 11110 means 3. A stray continuation byte or anything from 0xF8 up gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // The sequence's last byte sits at i + extra; this test keeps the loop below from reading
        // past the end of the text.
        const bool truncated = extra > 0 && i + size_t(extra) >= text.size();
        if (extra < 0 || truncated) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three extra
        // bytes. E2 82 AC goes 0x2, 0x82, 0x20AC.
        char32_t c = extra == 0 ? b : char32_t(b & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((cont & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (cont & 0x3F);
        }
        // The smallest code point that needs each length. Anything below it is an overlong form,
        // such as C0 80 for zero, and is refused like surrogates and values past 0x10FFFF.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += size_t(extra) + 1;
    }
}

FontAtlas::FontAtlas(GlRenderer& renderer) : renderer_(renderer) {}

// Fonts must be closed before TTF_Quit. A non-empty path_ means that Open's TTF_Init still stands,
// so the quit is balanced and is skipped if Open never succeeded.
FontAtlas::~FontAtlas() {
    for (auto& [size, font] : fonts_)
        TTF_CloseFont(font);
    for (const Page& p : pages_)
        renderer_.DestroyTexture(p.texture);
    if (!path_.empty())
        TTF_Quit();
}

std::string FontAtlas::DefaultFontPath() {
    static const char* const kCandidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    };
    // The error_code overload reports a path that cannot be examined as missing instead of
    // throwing.
    std::error_code ec;
    for (const char* path : kCandidates) {
        if (std::filesystem::exists(path, ec))
            return path;
    }
    return {};
}

// Works once per atlas: later calls change nothing and only tell whether the same path was asked
// for. path_ is set after the probe font has opened, so a failed Open leaves the atlas closed and
// may be tried again.
bool FontAtlas::Open(const std::string& fontPath) {
    if (!path_.empty())
        return fontPath == path_;
    if (TTF_Init() != 0) {
        Log::Error(std::string("[text] SDL_ttf does not start: ") + TTF_GetError());
        return false;
    }
    TTF_Font* probe = TTF_OpenFont(fontPath.c_str(), 24);
    if (!probe) {
        Log::Error("[text] cannot open the font " + fontPath + ": " + TTF_GetError());
        TTF_Quit();
        return false;
    }
    path_ = fontPath;
    // The probe is kept as the 24 pixel font, which is also TextStyle's default size.
    fonts_[24] = probe;
    return true;
}

// Opens each size on first use and keeps it until the destructor. A failure is logged but not
// remembered, so the next call tries again.
TTF_Font* FontAtlas::FontFor(int pixelSize) {
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end())
        return it->second;
    TTF_Font* font = path_.empty() ? nullptr : TTF_OpenFont(path_.c_str(), pixelSize);
    if (!font) {
        Log::Error("[text] cannot open " + path_ + " at " + std::to_string(pixelSize) + " px");
        return nullptr;
    }
    TTF_SetFontKerning(font, 1);
    fonts_[pixelSize] = font;
    return font;
}

// Packs boxes on shelves: left to right, then a new shelf below the tallest box of the last one.
// At shelfX 1000 a box 30 wide needs 1031 texels, more than 1024, so it starts a new shelf. Only
// the newest page is tried. The returned page points into pages_ and holds until another page is
// added.
bool FontAtlas::Place(int width, int height, Page*& page, int& x, int& y) {
    // Also what ends the recursion below: a box that passes here is sure to fit on a fresh page.
    if (width + kPadding > kPageSize || height + kPadding > kPageSize)
        return false;
    if (!pages_.empty()) {
        Page& p = pages_.back();
        if (p.shelfX + width + kPadding > kPageSize) {
            p.shelfY += p.shelfHeight + kPadding;
            p.shelfX = 0;
            p.shelfHeight = 0;
        }
        if (p.shelfY + height + kPadding <= kPageSize) {
            page = &p;
            x = p.shelfX;
            y = p.shelfY;
            // The padding leaves a gap to the right of and below each box, so neighbours do not
            // touch.
            p.shelfX += width + kPadding;
            p.shelfHeight = std::max(p.shelfHeight, height);
            return true;
        }
    }
    // The page starts fully transparent but white, so that filtering at a glyph's edge mixes only
    // alpha and does not darken the colour.
    ImageData blank{kPageSize, kPageSize, std::vector<uint8_t>(size_t(kPageSize) * kPageSize * 4)};
    for (size_t i = 0; i < blank.rgba.size(); i += 4) {
        blank.rgba[i] = blank.rgba[i + 1] = blank.rgba[i + 2] = 255;
    }
    TextureHandle texture = renderer_.CreateTexture(blank, {false, true, false});
    if (!texture)
        return false;
    pages_.push_back({texture, 0, 0, 0});
    return Place(width, height, page, x, y);
}

// The pointer stays valid while more glyphs are added, since unordered_map does not move its
// elements. Null means that the font did not open at this size. A glyph whose page is 0 draws
// nothing but still advances; it is cached like the others, also when rendering or placing it
// failed.
const FontAtlas::Glyph* FontAtlas::GlyphFor(int pixelSize, char32_t c) {
    const uint64_t key = GlyphKey(pixelSize, c);
    if (auto it = glyphs_.find(key); it != glyphs_.end())
        return &it->second;
    TTF_Font* font = FontFor(pixelSize);
    if (!font)
        return nullptr;
    Glyph glyph;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    // A character the font lacks shares the U+FFFD entry and gets none of its own. The second
    // condition stops the recursion when the font lacks U+FFFD too.
    if (!TTF_GlyphIsProvided32(font, c) && c != kReplacement)
        return GlyphFor(pixelSize, kReplacement);
    TTF_GlyphMetrics32(font, c, &minX, &maxX, &minY, &maxY, &advance);
    glyph.advance = advance;
    SDL_Surface* rendered = (c == U' ' || c == U'\t')
                                ? nullptr
                                : TTF_RenderGlyph32_Blended(font, c, {255, 255, 255, 255});
    if (rendered) {
        // SDL_ttf hands back ARGB8888 with a row pitch; the atlas takes tight RGBA rows.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (rgba) {
            Page* page = nullptr;
            int x = 0, y = 0;
            if (Place(rgba->w, rgba->h, page, x, y)) {
                std::vector<uint8_t> tight(size_t(rgba->w) * size_t(rgba->h) * 4);
                for (int row = 0; row < rgba->h; ++row) {
                    const auto* src = static_cast<const uint8_t*>(rgba->pixels) + row * rgba->pitch;
                    std::copy(src, src + rgba->w * 4, tight.begin() + ptrdiff_t(row) * rgba->w * 4);
                }
                renderer_.UpdateTexture(page->texture, x, y, rgba->w, rgba->h, tight.data());
                glyph.page = page->texture;
                glyph.width = rgba->w;
                glyph.height = rgba->h;
                const float inv = 1.0f / float(kPageSize);
                // Texture coordinates are fractions of the page: a box at x 100 and 12 wide spans
                // 100/1024 to 112/1024.
                glyph.uvMin = {float(x) * inv, float(y) * inv};
                glyph.uvMax = {float(x + rgba->w) * inv, float(y + rgba->h) * inv};
            }
            SDL_FreeSurface(rgba);
        }
    }
    return &glyphs_.emplace(key, glyph).first->second;
}

// How far the pen moves for one code point, kerning included; a previous of 0 marks the start of a
// line. AppendText moves its pen by the same sum, so a measured width matches the drawn one.
float FontAtlas::Advance(TTF_Font* font, int pixelSize, char32_t previous, char32_t current) {
    const Glyph* g = GlyphFor(pixelSize, current);
    float advance = g ? float(g->advance) : 0.0f;
    if (previous && font)
        advance += float(TTF_GetFontKerningSizeGlyphs32(font, previous, current));
    return advance;
}

// Greedy breaking into half-open ranges that leave out the newline or space broken at. With
// advances of 10 and a limit of 35, "ab cd" reaches 40 at 'c' and becomes 0..2 and 3..5, each 20
// wide. A word with no space before it on its line runs over the limit. There is at least one
// line, even for empty text, so callers may subtract one from the count.
void FontAtlas::BreakLines(const std::vector<char32_t>& text, int pixelSize, float maxWidth,
                           std::vector<Line>& lines) {
    lines.clear();
    TTF_Font* font = FontFor(pixelSize);
    size_t begin = 0;
    float width = 0;
    size_t lastSpace = SIZE_MAX;
    float widthAtSpace = 0;
    char32_t previous = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\n') {
            lines.push_back({begin, i, width});
            begin = i + 1;
            width = 0;
            lastSpace = SIZE_MAX;
            previous = 0;
            continue;
        }
        const float advance = Advance(font, pixelSize, previous, c);
        // A space does not force a break itself, so it may hang over the edge.
        if (maxWidth > 0 && c != U' ' && width + advance > maxWidth && lastSpace != SIZE_MAX) {
            lines.push_back({begin, lastSpace, widthAtSpace});
            begin = lastSpace + 1;
            // The loop's ++i resumes just after the space, so the word that overflowed is measured
            // again from the new line's start, without kerning against the old line.
            i = lastSpace;
            width = 0;
            lastSpace = SIZE_MAX;
            previous = 0;
            continue;
        }
        if (c == U' ') {
            lastSpace = i;
            // Taken before the space is added, so the space broken at does not widen the line and
            // upset centred or right-aligned text.
            widthAtSpace = width;
        }
        width += advance;
        previous = c;
    }
    lines.push_back({begin, text.size(), width});
}

// The last line counts with its full font height and the others with the line skip: three lines at
// a skip of 30 and a height of 28 give 88.
Vector2 FontAtlas::Measure(std::string_view text, int pixelSize, float maxWidth,
                           float lineSpacing) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    TTF_Font* font = FontFor(pixelSize);
    if (!font)
        return {0, 0};
    DecodeUtf8(text, codePoints_);
    BreakLines(codePoints_, pixelSize, maxWidth, lines_);
    float width = 0;
    for (const Line& l : lines_)
        width = std::max(width, l.width);
    const float lineHeight = float(TTF_FontLineSkip(font)) * lineSpacing;
    return {width, lineHeight * float(lines_.size() - 1) + float(TTF_FontHeight(font))};
}

void FontAtlas::AppendText(UiDrawList& out, std::string_view text, Vector2 min, Vector2 max,
                           const TextStyle& style) {
    const int pixelSize = std::clamp(style.pixelSize, 4, 256);
    TTF_Font* font = FontFor(pixelSize);
    if (!font || text.empty())
        return;
    DecodeUtf8(text, codePoints_);
    // A width of 0 switches wrapping off in BreakLines; newlines still break.
    BreakLines(codePoints_, pixelSize, style.wrap ? max.x - min.x : 0.0f, lines_);
    const float lineHeight = float(TTF_FontLineSkip(font)) * style.lineSpacing;
    const float blockHeight = lineHeight * float(lines_.size() - 1) + float(TTF_FontHeight(font));
    float top = max.y;
    // y runs up, so the top edge is the larger value: a block 40 high in 0..100 starts at 70 and
    // ends at 30.
    if (style.vertical == TextVAlign::Middle)
        top = (min.y + max.y + blockHeight) * 0.5f;
    if (style.vertical == TextVAlign::Bottom)
        top = min.y + blockHeight;
    for (const Line& line : lines_) {
        float x = min.x;
        if (style.horizontal == TextHAlign::Center)
            x = (min.x + max.x - line.width) * 0.5f;
        if (style.horizontal == TextHAlign::Right)
            x = max.x - line.width;
        // Whole pixels keep the glyphs sharp.
        x = std::round(x);
        // Only the drawn position is rounded; top keeps its fraction, so rounding errors do not
        // add up from line to line.
        const float y = std::round(top);
        char32_t previous = 0;
        for (size_t i = line.begin; i < line.end; ++i) {
            const char32_t c = codePoints_[i];
            if (previous)
                x += float(TTF_GetFontKerningSizeGlyphs32(font, previous, c));
            const Glyph* g = GlyphFor(pixelSize, c);
            if (!g)
                continue;
            if (g->page) {
                out.AddQuad(g->page, {x, y - float(g->height)}, {x + float(g->width), y}, g->uvMin,
                            g->uvMax, style.color);
            }
            x += float(g->advance);
            previous = c;
        }
        top -= lineHeight;
    }
}

}  // namespace Platform::GL
