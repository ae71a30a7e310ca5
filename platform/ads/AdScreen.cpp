/*
 * Snapshots the simulated network's screen for drawing and turns a tap on that snapshot into a
 * queued JSON event, so a tap is judged by what the player was shown, not by the network's state
 * at that moment.
 */
#include "platform/ads/AdScreen.h"

#include <nlohmann/json.hpp>

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/engine/Engine.h"

namespace Platform::Ads {

AdHit AdScreen::HitTest(float x, float y) const {
    AdHit hit;
    if (overlay) {
        hit.kind = AdHit::Kind::Covered;
        for (const OverlayButton& b : overlay->buttons) {
            // A disabled button is passed over, so a tap on it stays Covered: kept from the game,
            // but posting nothing.
            if (b.enabled && b.rect.Contains(x, y)) {
                hit.kind = AdHit::Kind::Button;
                hit.button = b.label;
                break;
            }
        }
        return hit;
    }
    // The list runs back to front, so walking it in reverse finds the top banner first where two
    // overlap.
    for (auto it = banners.rbegin(); it != banners.rend(); ++it) {
        if (it->rect.Contains(x, y)) {
            hit.kind = AdHit::Kind::Banner;
            hit.slotId = it->slotId;
            break;
        }
    }
    return hit;
}

AdScreen CurrentAdScreen(Engine& engine, int width, int height) {
    auto* network = dynamic_cast<SimulatedAdNetwork*>(engine.GetService<AdNetwork>());
    if (!network) {
        AdScreen empty;
        empty.width = width;
        empty.height = height;
        return empty;
    }
    // The size goes in first, so the screen returned is in this window's pixels.
    network->SetScreenSize(width, height);
    return network->Screen();
}

void PostAdHit(Engine& engine, const AdHit& hit) {
    nlohmann::json payload;
    if (hit.kind == AdHit::Kind::Button) {
        payload["press"] = hit.button;
    } else if (hit.kind == AdHit::Kind::Banner) {
        payload["click"] = hit.slotId;
    } else {
        return;
    }
    engine.Events().Post(InputEvent::ChannelEvent(kAdInputChannel, payload.dump()));
}

bool TapAdLayer(Engine& engine, const AdScreen& screen, float x, float y) {
    const AdHit hit = screen.HitTest(x, y);
    PostAdHit(engine, hit);
    return hit.Taken();
}

}  // namespace Platform::Ads
