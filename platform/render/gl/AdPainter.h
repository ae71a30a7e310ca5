// AdPainter: draws what the simulated ad network has on screen (Ads::AdScreen) over everything
// else: each banner as a light box with its caption at its rectangle, then the overlay: a
// full-screen ad (dark backdrop, title, body lines, a watch-progress bar for rewarded formats and
// the close button, dimmed until it may be pressed), the consent dialog (the game dimmed behind a
// panel with the two choices) or the inspector (a list of the slots). The network lays out
// buttons and banners; this only paints them, scaled from the network's screen to the target's.
#pragma once

#include "platform/ads/AdScreen.h"
#include "platform/render/gl/FontAtlas.h"

namespace Platform::GL {

class AdPainter {
public:
    explicit AdPainter(FontAtlas& font) : font_(font) {}

    // Appends `screen` for a target of `width` x `height` pixels.
    void Paint(const Ads::AdScreen& screen, int width, int height, UiDrawList& out);

private:
    struct Frame;
    void PaintBanner(const Frame& f, const Ads::BannerDrawing& banner, UiDrawList& out);
    void PaintOverlay(const Frame& f, const Ads::AdOverlay& overlay, UiDrawList& out);
    void PaintButton(const Frame& f, const Ads::OverlayButton& button, bool primary,
                     UiDrawList& out);

    FontAtlas& font_;
};

}  // namespace Platform::GL
