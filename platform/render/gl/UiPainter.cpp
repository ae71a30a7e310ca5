/*
 * Walks the UI's draw list in order and appends triangles in window pixels to the renderer's list.
 * Images are cut to their filled part in a unit square and then mapped to the screen, so position
 * and texture are cut alike. Texts are laid out by a font atlas into a scratch list, moved through
 * the element's transform and copied over batch by batch. Textures and font atlases are loaded on
 * first use while painting and kept for later frames.
 */
#include "platform/render/gl/UiPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace Platform::GL {

namespace {

// A point of the image in the unit square (-1..1 both ways) to pixels and texture coordinates.
struct Mapper {
    // Held by reference, so a Mapper must not outlive the matrix it was made from.
    const Matrix4& toScreen;
    Vector2 half;
    Vector4 uv;
    Color color;

    // For a 200 x 100 image, unit point (1, 0) becomes local (100, 0) and t = (1, 0.5): the right
    // edge of the texture rectangle, halfway up.
    UiVertex operator()(Vector2 unit) const {
        const Vector4 p = toScreen * Vector4(unit.x * half.x, unit.y * half.y, 0, 1);
        const Vector2 t = unit * 0.5f + 0.5f;
        return {{p.x, p.y}, {uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y}, color};
    }
};

void AppendQuad(UiDrawList& out, TextureHandle texture, const Mapper& map, Vector2 min,
                Vector2 max) {
    const UiVertex a = map(min), b = map({max.x, min.y}), c = map(max), d = map({min.x, max.y});
    const UiVertex v[6] = {a, b, c, a, c, d};
    out.Append(texture, v, 6);
}

// The point where the ray from the centre at `angle` (radians clockwise from up) leaves the
// unit square.
Vector2 SquareEdge(float angle) {
    const Vector2 d(std::sin(angle), std::cos(angle));
    // The larger of |sin| and |cos| is at least about 0.707, so this never divides by zero. At 45
    // degrees d is (0.707, 0.707) and k 1.414, giving the corner (1, 1).
    const float k = 1.0f / std::max(std::abs(d.x), std::abs(d.y));
    return d * k;
}

// Draws a fan of triangles around the centre. With origin 0 and amount 0.25 the sweep is 90
// degrees and the fan's angles are 0, 45 and 90: two triangles through (0, 1), (1, 1) and (1, 0),
// which cover a quarter of the square.
void AppendRadial(UiDrawList& out, TextureHandle texture, const Mapper& map, const ImageFill& f) {
    constexpr float kQuarter = 1.57079632679f;
    const float start = float(std::clamp(f.origin, 0, 3)) * kQuarter;
    const float sweep = std::clamp(f.amount, 0.0f, 1.0f) * 4.0f * kQuarter;
    if (sweep <= 0)
        return;
    const float dir = f.clockwise ? 1.0f : -1.0f;
    // The square's edge is straight between corners, so the sector is exact with the corners
    // it passes as extra fan points.
    std::vector<float> at{0.0f};
    for (int corner = 0; corner < 4; ++corner) {
        // Each origin is a multiple of 90 degrees, so the corners lie 45, 135, 225 and 315 degrees
        // from the start in either direction.
        const float offset = kQuarter * 0.5f + float(corner) * kQuarter;
        // Strictly less, so a sweep that ends exactly on a corner does not add that point twice
        // and make an empty triangle.
        if (offset < sweep)
            at.push_back(offset);
    }
    at.push_back(sweep);
    const UiVertex centre = map({0, 0});
    for (size_t i = 0; i + 1 < at.size(); ++i) {
        const UiVertex v[3] = {centre, map(SquareEdge(start + dir * at[i])),
                               map(SquareEdge(start + dir * at[i + 1]))};
        out.Append(texture, v, 3);
    }
}

TextHAlign Horizontal(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft:
            return TextHAlign::Left;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return TextHAlign::Right;
        default:
            return TextHAlign::Center;
    }
}

TextVAlign Vertical(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::UpperCenter:
        case TextAnchor::UpperRight:
            return TextVAlign::Top;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            return TextVAlign::Bottom;
        default:
            return TextVAlign::Middle;
    }
}

}  // namespace

// A fill outside 0..1 is clamped, and an empty one appends nothing. Images of other types ignore
// the fill settings and are drawn whole.
void AppendImage(UiDrawList& out, TextureHandle texture, const Matrix4& toScreen, Vector2 size,
                 Vector4 uv, Color color, const ImageFill& fill) {
    const Mapper map{toScreen, size * 0.5f, uv, color};
    if (fill.type != ImageType::Filled) {
        AppendQuad(out, texture, map, {-1, -1}, {1, 1});
        return;
    }
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (amount <= 0)
        return;
    // The unit square is 2 wide, so amount 0.25 cuts at 0.5: x runs from -1 to -0.5, or from 0.5
    // to 1 with origin 1.
    const float cut = amount * 2.0f;
    switch (fill.method) {
        case FillMethod::Horizontal:
            if (fill.origin == 1)
                AppendQuad(out, texture, map, {1 - cut, -1}, {1, 1});
            else
                AppendQuad(out, texture, map, {-1, -1}, {-1 + cut, 1});
            break;
        case FillMethod::Vertical:
            if (fill.origin == 1)
                AppendQuad(out, texture, map, {-1, 1 - cut}, {1, 1});
            else
                AppendQuad(out, texture, map, {-1, -1}, {1, -1 + cut});
            break;
        case FillMethod::Radial360:
            // A full circle is the whole rectangle, so two triangles do instead of a fan of five.
            if (amount >= 1.0f)
                AppendQuad(out, texture, map, {-1, -1}, {1, 1});
            else
                AppendRadial(out, texture, map, fill);
            break;
    }
}

UiPainter::UiPainter(GlRenderer& renderer, FontAtlas& defaultFont, TextureCache& textures,
                     FontLocator fontLocator)
    : renderer_(renderer),
      defaultFont_(defaultFont),
      textures_(textures),
      fontLocator_(std::move(fontLocator)) {}

UiPainter::~UiPainter() = default;

void UiPainter::Paint(const UIDrawList& list, UiDrawList& out) {
    // An item with both an image and a text is painted as an image only.
    for (const UIDrawItem& item : list.Items()) {
        if (item.image)
            PaintImage(item, out);
        else if (item.text)
            PaintText(item, out);
    }
}

void UiPainter::PaintImage(const UIDrawItem& item, UiDrawList& out) {
    const Image& image = *item.image;
    // Stays 0, plain colour, without a sprite; Get also answers 0 when the sprite's file cannot be
    // loaded.
    TextureHandle texture = 0;
    if (image.Sprite())
        texture = textures_.Get(image.Sprite().path);
    ImageFill fill;
    fill.type = image.Type();
    fill.method = image.GetFillMethod();
    fill.origin = image.FillOrigin();
    fill.clockwise = image.FillClockwise();
    fill.amount = image.FillAmount();
    AppendImage(out, texture, item.toScreen, item.size, {0, 0, 1, 1}, item.color, fill);
}

// Looks up twice: by font path, then by face file, so that two paths naming the same file share
// one atlas.
FontAtlas& UiPainter::AtlasFor(const std::string& fontPath) {
    // "Default" is the built-in name of the default face (see Font.h).
    if (fontPath.empty() || fontPath == "Default")
        return defaultFont_;
    if (auto it = byPath_.find(fontPath); it != byPath_.end())
        return *it->second;
    FontAtlas* atlas = &defaultFont_;
    const std::string file = fontLocator_ ? fontLocator_(fontPath) : std::string();
    if (file.empty()) {
        Log::Warning("[ui] font \"" + fontPath + "\" has no face file here; texts use the default");
    } else if (auto it = atlases_.find(file); it != atlases_.end()) {
        atlas = it->second.get();
    } else {
        auto made = std::make_unique<FontAtlas>(renderer_);
        // An atlas that fails to open is dropped and the path keeps the default face.
        if (made->Open(file)) {
            atlas = made.get();
            atlases_[file] = std::move(made);
        }
    }
    // Remembered for failures too, so the warning and the attempt to open are not repeated for
    // each text. The raw pointer stays good because the atlas is held by unique_ptr and does not
    // move when the map grows.
    byPath_[fontPath] = atlas;
    return *atlas;
}

void UiPainter::PaintText(const UIDrawItem& item, UiDrawList& out) {
    const Text& text = *item.text;
    if (text.GetText().empty())
        return;
    // Pixels per local unit along the element's own axes (canvas scale and any tweened scale).
    const float k = glm::length(Vector3(item.toScreen[0]));
    // Written this way round to refuse NaN as well as 0; 1 / k is needed below.
    if (!(k > 0.0f))
        return;
    TextStyle style;
    // Font size 14 at a scale of 1.5 is laid out at 21 pixels, so glyphs are not stretched from
    // another size.
    style.pixelSize = int(std::lround(float(text.FontSize()) * k));
    if (style.pixelSize < 2)
        return;
    style.color = item.color;
    style.horizontal = Horizontal(text.Alignment());
    style.vertical = Vertical(text.Alignment());
    style.wrap = false;
    FontAtlas& atlas = AtlasFor(text.Font().path);
    if (!atlas.IsOpen())
        return;
    // Lay out in the element's plane at screen resolution, then carry it through the transform.
    scratch_.Clear();
    // The box is scaled by k like the font: a 200 x 50 element at k = 1.5 gets a half size of
    // (150, 37.5).
    const Vector2 half = item.size * 0.5f * k;
    atlas.AppendText(scratch_, text.GetText(), -half, half, style);
    // Takes k out again before the transform puts it back: x = 150 goes to local 100, then to 150
    // pixels from the centre, now with the element's rotation and position.
    const Matrix4 fromLocalPixels = item.toScreen * glm::scale(Matrix4(1.0f), Vector3(1 / k));
    for (UiVertex& v : scratch_.vertices) {
        const Vector4 p = fromLocalPixels * Vector4(v.position, 0, 1);
        v.position = {p.x, p.y};
    }
    // Append counts firstVertex anew in `out`, since the batch's own offset holds only inside
    // scratch_.
    for (const UiBatch& b : scratch_.batches)
        out.Append(b.texture, scratch_.vertices.data() + b.firstVertex, b.vertexCount);
}

}  // namespace Platform::GL
