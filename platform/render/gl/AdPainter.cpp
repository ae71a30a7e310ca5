/*
 * Turns a description of the ad screen into quads and text appended to a UI draw list. Painting
 * first works out the scale from the network's screen to the target, then draws the banners and,
 * if present, the overlay. Since the list is filled from back to front, the order of the calls
 * decides what covers what. The overlay places its text with a cursor that moves down from the
 * panel's top, and its buttons come last.
 */
#include "platform/render/gl/AdPainter.h"

#include <algorithm>

namespace Platform::GL {

namespace {

const Color kBannerFill{0.96f, 0.96f, 0.94f, 1.0f};
const Color kBannerEdge{0.55f, 0.55f, 0.5f, 1.0f};
const Color kInk{0.12f, 0.12f, 0.14f, 1.0f};
const Color kAccent{0.16f, 0.45f, 0.95f, 1.0f};
const Color kMuted{0.55f, 0.57f, 0.6f, 1.0f};

Color AdBackdrop(Ads::AdFormat format) {
    switch (format) {
        case Ads::AdFormat::Rewarded:
        case Ads::AdFormat::RewardedInterstitial:
            return {0.1f, 0.16f, 0.12f, 1.0f};
        case Ads::AdFormat::AppOpen:
            return {0.16f, 0.1f, 0.18f, 1.0f};
        default:
            return {0.08f, 0.1f, 0.16f, 1.0f};
    }
}

bool IsRewarded(Ads::AdFormat f) {
    return f == Ads::AdFormat::Rewarded || f == Ads::AdFormat::RewardedInterstitial;
}

}  // namespace

// Maps the network's screen (origin top left, y down) to target pixels (origin bottom left).
struct AdPainter::Frame {
    // Scale factors from network units to target pixels, one per axis, so a target of another
    // shape stretches the layout instead of cropping it.
    float sx = 1, sy = 1, height = 0;
    float width = 0;

    // The flip swaps the vertical edges: the rectangle's bottom, y + height, becomes the minimum.
    // On a 720-pixel target at scale 1, a banner at y 0 with height 50 spans 670 to 720.
    Vector2 Min(const Ads::AdRect& r) const { return {r.x * sx, height - (r.y + r.height) * sy}; }
    Vector2 Max(const Ads::AdRect& r) const { return {(r.x + r.width) * sx, height - r.y * sy}; }
};

void AdPainter::Paint(const Ads::AdScreen& screen, int width, int height, UiDrawList& out) {
    Frame f;
    // A screen size of zero is taken as 1 to avoid dividing by zero.
    f.sx = float(width) / float(std::max(screen.width, 1));
    f.sy = float(height) / float(std::max(screen.height, 1));
    f.height = float(height);
    f.width = float(width);
    for (const Ads::BannerDrawing& b : screen.banners)
        PaintBanner(f, b, out);
    if (screen.overlay)
        PaintOverlay(f, *screen.overlay, out);
}

void AdPainter::PaintBanner(const Frame& f, const Ads::BannerDrawing& banner, UiDrawList& out) {
    const Vector2 min = f.Min(banner.rect), max = f.Max(banner.rect);
    // The border is 4% of the banner's height but at least one pixel, so a 100-pixel banner gets 4
    // pixels.
    const float edge = std::max(1.0f, (max.y - min.y) * 0.04f);
    out.AddQuad(0, min, max, {0, 0}, {1, 1}, kBannerEdge);
    // Drawn inset over the full edge-coloured quad, which leaves the edge showing as a frame.
    out.AddQuad(0, min + edge, max - edge, {0, 0}, {1, 1}, kBannerFill);
    TextStyle style;
    style.pixelSize = std::max(8, int((max.y - min.y) * 0.4f));
    style.color = kInk;
    style.horizontal = TextHAlign::Center;
    style.vertical = TextVAlign::Middle;
    style.wrap = false;
    font_.AppendText(out, banner.caption, min, max, style);
}

void AdPainter::PaintButton(const Frame& f, const Ads::OverlayButton& button, bool primary,
                            UiDrawList& out) {
    const Vector2 min = f.Min(button.rect), max = f.Max(button.rect);
    Color fill = primary ? kAccent : Color(0.86f, 0.87f, 0.89f, 1.0f);
    Color ink = primary ? Color::White() : kInk;
    // Only the alpha changes, so a disabled button keeps its colours and its label stays more
    // visible than its fill.
    if (!button.enabled) {
        fill.a = 0.35f;
        ink.a = 0.5f;
    }
    out.AddQuad(0, min, max, {0, 0}, {1, 1}, fill);
    TextStyle style;
    style.pixelSize = std::max(8, int((max.y - min.y) * 0.38f));
    style.color = ink;
    style.horizontal = TextHAlign::Center;
    style.vertical = TextVAlign::Middle;
    style.wrap = false;
    font_.AppendText(out, button.label, min, max, style);
}

void AdPainter::PaintOverlay(const Frame& f, const Ads::AdOverlay& overlay, UiDrawList& out) {
    const Vector2 screenMin{0, 0}, screenMax{f.width, f.height};
    // The text is laid out within the panel, which is the whole screen unless the consent form
    // narrows it below.
    Vector2 panelMin = screenMin, panelMax = screenMax;
    Color ink = Color::White();
    const bool dialog = overlay.kind == Ads::AdOverlay::Kind::ConsentForm;
    if (overlay.kind == Ads::AdOverlay::Kind::FullScreenAd) {
        out.AddQuad(0, screenMin, screenMax, {0, 0}, {1, 1}, AdBackdrop(overlay.format));
    } else if (dialog) {
        out.AddQuad(0, screenMin, screenMax, {0, 0}, {1, 1}, Color(0, 0, 0, 0.6f));
        // On a 1000x500 target the panel runs from (150, 60) to (850, 440).
        panelMin = {f.width * 0.15f, f.height * 0.12f};
        panelMax = {f.width * 0.85f, f.height * 0.88f};
        out.AddQuad(0, panelMin, panelMax, {0, 0}, {1, 1}, Color(0.98f, 0.98f, 0.98f, 1.0f));
        ink = kInk;
    } else {
        out.AddQuad(0, screenMin, screenMax, {0, 0}, {1, 1}, Color(0.07f, 0.08f, 0.1f, 0.96f));
    }
    const float h = panelMax.y - panelMin.y, w = panelMax.x - panelMin.x;
    const bool list = overlay.kind == Ads::AdOverlay::Kind::Inspector;
    TextStyle title;
    title.pixelSize = std::max(10, int(f.height * 0.06f));
    title.color = ink;
    title.horizontal = list ? TextHAlign::Left : TextHAlign::Center;
    title.vertical = TextVAlign::Top;
    title.wrap = false;
    const float margin = w * 0.05f;
    const Vector2 textMin{panelMin.x + margin, panelMin.y}, textMax{panelMax.x - margin, 0};
    // The cursor: the top edge of the next text, in pixels from the bottom, so it decreases as
    // lines are added. In a panel from 60 to 440, a title that is not in a list starts at 440 -
    // 0.2 * 380 = 364.
    float top = panelMax.y - h * (list ? 0.06f : 0.2f);
    font_.AppendText(out, overlay.title, {textMin.x, top - h}, {textMax.x, top}, title);
    // Moves past the title by 1.8 times its size, which assumes a single line; wrapping is off for
    // it.
    top -= float(title.pixelSize) * 1.8f;
    TextStyle body = title;
    body.pixelSize = std::max(8, int(f.height * (list ? 0.028f : 0.035f)));
    body.color = list || !dialog ? Color(ink.r, ink.g, ink.b, 0.85f) : kMuted;
    body.wrap = true;
    // The body ends above the highest button; a long body gets a smaller size to fit.
    float floor = panelMin.y + h * 0.05f;
    for (const Ads::OverlayButton& b : overlay.buttons) {
        const float buttonTop = f.Max(b.rect).y;
        // Buttons reaching above the start of the body, such as one in a top corner, are ignored;
        // counting them would leave the body no room.
        if (buttonTop < top)
            floor = std::max(floor, buttonTop + h * 0.03f);
    }
    const float lineWidth = textMax.x - textMin.x;
    // Must add up the lines just as the drawing loop below does, with the same width and a gap of
    // half the text size, or the fit would be judged wrongly.
    auto bodyHeight = [&](int pixelSize) {
        float total = 0;
        for (const std::string& line : overlay.lines)
            total += font_.Measure(line, pixelSize, lineWidth).y + float(pixelSize) * 0.5f;
        return total;
    };
    const float room = top - floor;
    // Wrapping changes with the size, so the height is measured again after each 15% step.
    // Starting at 28 the sizes go 23, 19, 16, 13; it stops after four steps, at 8 pixels, or once
    // the text fits.
    for (int tries = 0; tries < 4 && body.pixelSize > 8 && bodyHeight(body.pixelSize) > room;
         ++tries) {
        body.pixelSize = std::max(8, int(float(body.pixelSize) * 0.85f));
    }
    for (const std::string& line : overlay.lines) {
        const Vector2 size = font_.Measure(line, body.pixelSize, lineWidth);
        font_.AppendText(out, line, {textMin.x, top - size.y}, {textMax.x, top}, body);
        top -= size.y + float(body.pixelSize) * 0.5f;
    }
    if (overlay.kind == Ads::AdOverlay::Kind::FullScreenAd && IsRewarded(overlay.format)) {
        const Vector2 barMin{f.width * 0.2f, f.height * 0.12f};
        const Vector2 barMax{f.width * 0.8f, f.height * 0.12f + std::max(4.0f, f.height * 0.015f)};
        out.AddQuad(0, barMin, barMax, {0, 0}, {1, 1}, Color(1, 1, 1, 0.2f));
        // Clamping keeps the filled part inside its track when the progress is out of range.
        const float p = std::clamp(overlay.progress, 0.0f, 1.0f);
        if (p > 0) {
            out.AddQuad(0, barMin, {barMin.x + (barMax.x - barMin.x) * p, barMax.y}, {0, 0}, {1, 1},
                        Color(0.35f, 0.85f, 0.45f, 1.0f));
        }
    }
    // In the consent form only the first button gets the accent colour; in the other overlays all
    // of them do.
    for (size_t i = 0; i < overlay.buttons.size(); ++i)
        PaintButton(f, overlay.buttons[i], dialog ? i == 0 : true, out);
}

}  // namespace Platform::GL
