/*
 * Forwards each level to the engine log; Info receives text already formatted by the Log template.
 */
#include "game/services/GameLog.h"

#include "platform/core/Log.h"

namespace Game {

void GameLog::Info(std::string_view text) {
    Platform::Log::Info(text);
}
void GameLog::LogWarning(std::string_view message) {
    Platform::Log::Warning(message);
}
void GameLog::LogError(std::string_view message) {
    Platform::Log::Error(message);
}

}  // namespace Game
