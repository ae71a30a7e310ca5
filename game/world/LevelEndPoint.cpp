#include "game/world/LevelEndPoint.h"

#include <string>

#include "game/flow/LevelHandler.h"
#include "game/flow/Missing.h"
#include "game/state/GlobalManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

using Game::LogMissing;
using Global::GlobalManager;

void LevelEndPoint::Start() {
    Platform::SceneObject& self = GetSceneObject();
    for (size_t i = 0; i < self.ComponentCount(); ++i) {
        Platform::Component& c = self.ComponentAt(i);
        const Platform::TypeInfo* type = Platform::TypeRegistry::Instance().TypeOf(c);
        if (type && type->name == "MeshRenderer") {
            c.SetEnabled(false);
            return;
        }
    }
}

bool LevelEndPoint::TakeLatch() {
    if (GlobalManager::isOver)
        return false;
    GlobalManager::isOver = true;
    return true;
}

Platform::SceneObject* LevelEndPoint::CurrentStartPoint(const char* operation) {
    LevelHandler* handler = LevelHandler::Instance.Get();
    if (!handler) {
        LogMissing(operation, "the level handler (LevelHandler.Instance)");
        return nullptr;
    }
    const LevelsDataContainer* row = handler->CurrentRow(operation);
    if (!row)
        return nullptr;
    if (!row->StartPoint) {
        LogMissing(operation,
                   "the start point of level " + std::to_string(GlobalManager::currentLevel));
        return nullptr;
    }
    return row->StartPoint.Get();
}

void LevelEndPoint::ShowStartPointsLater(const char* operation) {
    if (LevelHandler* handler = LevelHandler::Instance.Get())
        handler->SetMissionMarker(true);
    else
        LogMissing(operation, "the level handler (LevelHandler.Instance)");
}
