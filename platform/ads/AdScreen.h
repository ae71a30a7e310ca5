// AdScreen: a renderer-neutral picture of what the simulated ad network has on screen, taken as
// a snapshot each frame (SimulatedAdNetwork::Screen). A renderer draws it above everything the
// game draws: first the banners, then the overlay (a full-screen ad, the consent dialog or the
// inspector) covering the whole screen. Coordinates are screen pixels, origin at the top left,
// y down, in the screen size given to the network (SetScreenSize). Nothing here needs a GPU;
// input goes back through SimulatedAdNetwork::Tap(x, y) or Press(label).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace Platform::Ads {

struct AdRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(float px, float py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
};

// One visible, loaded banner: a filled box with its caption.
struct BannerDrawing {
    uint64_t slotId = 0;
    AdSize size;  // in points; `rect` is the size scaled to the screen
    AdPosition position = AdPosition::Top;
    AdRect rect;
    std::string caption;  // "Test ad · 320x50" or "Ad · 320x50"
    bool nonPersonalized = false;
};

struct OverlayButton {
    std::string label;  // "Close", "Consent", "Do not consent"
    AdRect rect;
    bool enabled = true;  // a disabled button is drawn dimmed and ignores taps
};

struct AdOverlay {
    enum class Kind { FullScreenAd, ConsentForm, Inspector };
    Kind kind = Kind::FullScreenAd;
    AdFormat format = AdFormat::Interstitial;  // FullScreenAd only
    std::string title;
    std::vector<std::string> lines;  // body text, one entry a line
    std::vector<OverlayButton> buttons;
    float progress = 0;  // rewarded formats: watch progress 0..1
};

struct AdScreen {
    int width = 1920;
    int height = 1080;
    std::vector<BannerDrawing> banners;  // back to front
    std::optional<AdOverlay> overlay;
};

}  // namespace Platform::Ads
