// RegisterFlowTypes: puts the game manager, the level handler and the level records in the
// type registry so that scene files can use them. Idempotent.
#pragma once

void RegisterFlowTypes();
