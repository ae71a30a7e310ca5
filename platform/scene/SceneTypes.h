// RegisterSceneTypes: the asset loaders the scene package itself provides: prefabs
// ("prefabs/Coin.json") and audio clips ("audio/Coin.wav"). Idempotent; the program calls it at
// start-up with the other modules' registrations, tests call it before loading scene files.
#pragma once

namespace Platform {

void RegisterSceneTypes();

}  // namespace Platform
