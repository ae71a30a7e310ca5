// RegisterHudTypes: puts the HUD widgets in the type registry so that scene files can use
// them. Idempotent.
#pragma once

void RegisterHudTypes();
