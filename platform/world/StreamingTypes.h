// RegisterStreamingTypes: puts the world streamer in the type registry so that scene files can
// hold it. Idempotent; called at start-up before any scene loads.
#pragma once

namespace Platform {

void RegisterStreamingTypes();

}  // namespace Platform
