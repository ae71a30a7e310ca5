// AdScreen: what the simulated ad network has on screen, as plain data for a renderer to draw
// and hit-test. Nothing here needs a GPU, SDL or the network's internals.
//
// How a front end uses it, once a frame on the main thread:
//   AdScreen screen = CurrentAdScreen(engine, windowWidth, windowHeight);
//   draw screen.banners (back to front), then screen.overlay if any, above everything the game
//   draws; on a tap or click at window pixel (x, y):
//   if (TapAdLayer(engine, screen, x, y)) the tap is the ad layer's: do not hand it to the game.
//
// Coordinates are window pixels, origin at the top left, y down, in the size passed to
// CurrentAdScreen (banner sizes are scaled with the screen height: 360 points high).
// Drawing, suggested:
//   - a banner: `rect` filled, `caption` centred on it, a small "non-personalized" mark when set;
//   - the overlay: dim the whole screen, fill `panel`, `title` at the top of the panel, `lines`
//     below it one a line, a progress bar across the panel's foot when `showsProgress`, and each
//     button as a box at `rect` with its `label` (dimmed when not `enabled`).
// A tap while an overlay is up always belongs to the ad layer (it covers the game); otherwise a
// tap on a banner is a click on the ad. What a tap hit is posted through the engine's event
// queue (channel "ads") and applied at the start of the next frame, so recorded runs repeat it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace Platform {
class Engine;
}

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
    std::string caption;  // "Ad 320x50"
    bool nonPersonalized = false;
};

struct OverlayButton {
    std::string label;  // "Close", "Consent", "Do not consent"
    AdRect rect;
    bool enabled = true;  // a disabled button is drawn dimmed and ignores taps
};

// What covers the game: a full-screen ad, the consent dialog or the ad inspector.
struct AdOverlay {
    enum class Kind { FullScreenAd, ConsentForm, Inspector };
    Kind kind = Kind::FullScreenAd;
    AdFormat format = AdFormat::Interstitial;  // FullScreenAd only
    AdRect panel;                              // the whole screen for an ad, a box otherwise
    std::string title;
    std::vector<std::string> lines;  // body text, one entry a line (the inspector: one a slot)
    std::vector<OverlayButton> buttons;
    bool showsProgress = false;  // rewarded formats
    float progress = 0;          // watch progress 0..1
};

// What a tap at one point hits.
struct AdHit {
    enum class Kind {
        None,     // nothing of the ad layer: the tap is the game's
        Covered,  // the overlay, off its enabled buttons: taken, does nothing
        Button,   // an enabled overlay button, `button` its label
        Banner    // a visible banner, `slotId` its slot
    };
    Kind kind = Kind::None;
    std::string button;
    uint64_t slotId = 0;
    // True for every kind but None.
    bool Taken() const { return kind != Kind::None; }
};

struct AdScreen {
    int width = 1920;
    int height = 1080;
    std::vector<BannerDrawing> banners;  // back to front
    std::optional<AdOverlay> overlay;

    // What a tap at (x, y) hits: with an overlay up, its enabled button under the point or the
    // overlay itself; otherwise the front-most banner under the point, or nothing.
    AdHit HitTest(float x, float y) const;
};

// The installed ad network's screen at `width` x `height` window pixels (this also tells the
// network the screen size). Empty, nothing to draw, when the installed network draws nothing
// (the test double) or none is installed. Main thread.
AdScreen CurrentAdScreen(Engine& engine, int width, int height);

// Hands what a tap hit to the ad network through the engine's event queue; it takes effect at
// the start of the next frame. None and Covered post nothing. Any thread.
void PostAdHit(Engine& engine, const AdHit& hit);

// Hit-tests a tap at (x, y) against `screen` (the frame's CurrentAdScreen) and posts what it hit.
// True when the ad layer took the tap: the game must not see it.
bool TapAdLayer(Engine& engine, const AdScreen& screen, float x, float y);

// The event-queue channel of ad-layer input, and its payloads: {"press": "Close"} for an overlay
// button, {"click": 12} for a banner's slot.
inline constexpr const char* kAdInputChannel = "ads";

}  // namespace Platform::Ads
