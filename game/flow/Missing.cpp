/*
 * Builds the shared error line for a missing object; skipping the work is left to the caller.
 */
#include "game/flow/Missing.h"

#include <string>

#include "platform/core/Log.h"

namespace Game {

void LogMissing(std::string_view operation, std::string_view what) {
    Platform::Log::Error("[game] " + std::string(operation) + ": " + std::string(what) +
                         " is missing; skipped");
}

}  // namespace Game
