/*
 * Registers the idle watcher and the rating buttons under the type names scene files use.
 */
#include "game/services/ServicesTypes.h"

#include "game/services/AppRating.h"
#include "game/services/CloseOnIdle.h"
#include "platform/scene/TypeRegistry.h"

namespace Velkar {

void RegisterServicesTypes() {
    Platform::RegisterType<CloseOnIdle>("CloseOnIdle");
    Platform::RegisterType<AppRating>("AppRating");
}

}  // namespace Velkar
