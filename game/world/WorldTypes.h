// RegisterWorldTypes: puts the world objects (mission markers, path guides, finish and fail
// points, coins, props, doors) in the type registry so that scene files can use them.
// Idempotent.
#pragma once

void RegisterWorldTypes();
