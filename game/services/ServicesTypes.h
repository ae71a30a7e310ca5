// RegisterServicesTypes: puts the application-service components in the type registry so that
// scene files can hold them. Idempotent; called at start-up before any scene loads.
#pragma once

namespace Velkar {

void RegisterServicesTypes();

}  // namespace Velkar
