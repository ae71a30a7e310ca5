// RegisterContentTypes: registers every type and asset loader that scene and prefab files may
// use, from the engine's packages and the game's subsystems. Called once at start-up, before
// any scene is loaded or checked; each module's registration is idempotent.
#pragma once

namespace StuntDrive {

void RegisterContentTypes();

}  // namespace StuntDrive
