/*
 * Gives the simulated network the current target size before painting its screen into the frame's
 * UI; any other network, or none, leaves the frame untouched.
 */
#include "platform/sdl/AdLayer.h"

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/engine/Engine.h"

namespace Platform {

void AdLayer::Contribute(GL::RenderFrame& frame, RenderContext& context) {
    auto* network = dynamic_cast<Ads::SimulatedAdNetwork*>(engine_.GetService<Ads::AdNetwork>());
    if (!network)
        return;
    network->SetScreenSize(context.width, context.height);
    GL::AdPainter painter(context.fonts);
    painter.Paint(network->Screen(), context.width, context.height, frame.ui);
}

}  // namespace Platform
