// RegisterInteractionTypes: puts the contact relay in the type registry so that scene files can
// hold it. Idempotent; called at start-up before any scene loads.
#pragma once

void RegisterInteractionTypes();
