/*
 * Holds what the end points share: hiding the mesh, the once-per-run latch and lookups that report
 * what they miss. A caller gets the handler first and passes it to CurrentStartPoint.
 */
#include "game/world/LevelEndPoint.h"

#include <string>

#include "game/flow/LevelHandler.h"
#include "game/flow/Missing.h"
#include "game/state/GlobalManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/MeshRenderer.h"

using Game::LogMissing;
using Global::GlobalManager;

void LevelEndPoint::Start() {
    if (auto* renderer = GetComponent<Platform::MeshRenderer>())
        renderer->SetEnabled(false);
}

// Tests and sets one flag common to finish and fail points, so a fail contact after a finish gets
// false.
bool LevelEndPoint::TakeLatch() {
    if (GlobalManager::isOver)
        return false;
    GlobalManager::isOver = true;
    return true;
}

LevelHandler* LevelEndPoint::Handler(const char* operation) {
    LevelHandler* handler = LevelHandler::Instance.Get();
    if (!handler)
        LogMissing(operation, "the level handler (LevelHandler.Instance)");
    return handler;
}

Platform::SceneObject* LevelEndPoint::CurrentStartPoint(LevelHandler& handler,
                                                        const char* operation) {
    const LevelsDataContainer* row = handler.CurrentRow(operation);
    // Not logged here: CurrentRow received the operation name for its own report.
    if (!row)
        return nullptr;
    if (!row->StartPoint) {
        LogMissing(operation,
                   "the start point of level " + std::to_string(GlobalManager::currentLevel));
        return nullptr;
    }
    return row->StartPoint.Get();
}
