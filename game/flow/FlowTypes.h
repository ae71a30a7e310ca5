// RegisterFlowTypes: puts the game manager, the level handler, the level records, the boot
// loader (SceneLoader), the world loader (LoadScene) and the radial loading bar in the
// type registry so that scene files can use them. Idempotent.
#pragma once

void RegisterFlowTypes();
