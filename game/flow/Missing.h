// Reports a missing object that an operation relies on (a manager singleton, the active player
// vehicle, an editor reference): one error line naming the operation and what is missing. The
// operation then skips what needed it.
#pragma once

#include <string_view>

namespace Game {

// Writes "[game] <operation>: <what> is missing; skipped".
void LogMissing(std::string_view operation, std::string_view what);

}  // namespace Game
