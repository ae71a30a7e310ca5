// RegisterGarageTypes: puts the garage's components, records and enums in the type registry so
// that scene files can hold them and bind their methods. Idempotent; called at start-up before
// any scene loads.
#pragma once

void RegisterGarageTypes();
