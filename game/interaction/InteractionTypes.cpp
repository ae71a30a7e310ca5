/*
 * Registers the contact relay component under its scene-file type name.
 */
#include "game/interaction/InteractionTypes.h"

#include "game/interaction/CheckTriggers.h"
#include "platform/scene/TypeRegistry.h"

void RegisterInteractionTypes() {
    Platform::RegisterType<CheckTriggers>("CheckTriggers");
}
