#include "game/flow/FlowTypes.h"

#include "game/flow/GameManager.h"
#include "game/flow/LevelHandler.h"
#include "platform/scene/TypeRegistry.h"

void RegisterFlowTypes() {
    Platform::RegisterType<LevelsDataContainer>("LevelsDataContainer");
    Platform::RegisterType<LevelPoints>("LevelPoints");
    Platform::RegisterType<Game::Managers::GameManager>("GameManager");
    Platform::RegisterType<LevelHandler>("LevelHandler");
}
