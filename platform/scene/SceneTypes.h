// RegisterSceneTypes: the asset loader the scene package itself provides: prefabs
// ("prefabs/Coin.json"). Idempotent; the program calls it at
// start-up with the other modules' registrations, tests call it before loading scene files.
#pragma once

namespace Platform {

void RegisterSceneTypes();

}  // namespace Platform
