/*
 * Ties the name "WorldStreamer" to the component, whose Reflect lists its settings.
 */
#include "platform/world/StreamingTypes.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/world/WorldStreamer.h"

namespace Platform {

void RegisterStreamingTypes() {
    RegisterType<WorldStreamer>("WorldStreamer");
}

}  // namespace Platform
