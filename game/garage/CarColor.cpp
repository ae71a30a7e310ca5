/*
 * Draws one index before the loop and reuses it, so all parts of one car get the same texture.
 */
#include "game/garage/CarColor.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

void CarColor::Awake() {
    if (carBody.empty())
        return;
    if (carTexture.empty()) {
        Platform::Log::Error("[garage] CarColor: no carTexture to choose from on " + DebugName());
        return;
    }
    // The index is used unchecked below, so this relies on an exclusive upper bound: 4 textures
    // need 0 to 3.
    const int index = Platform::Random::Range(0, int(carTexture.size()));
    for (size_t i = 0; i < carBody.size(); ++i) {
        Platform::Renderer* part = carBody[i].Get();
        if (!part) {
            Platform::Log::Error("[garage] CarColor: carBody " + std::to_string(i) +
                                 " is missing on " + DebugName());
            // The other parts still get their texture.
            continue;
        }
        part->GetMaterial()->SetMainTexture(carTexture[size_t(index)]);
    }
}

void CarColor::Reflect(Platform::TypeBuilder<CarColor>& t) {
    t.Field("carBody", &CarColor::carBody).Field("carTexture", &CarColor::carTexture);
}
