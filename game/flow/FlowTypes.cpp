/*
 * Names the flow components for the registry in two ways. Those given to RegisterType supply just
 * a name here, while SceneLoader, LoadScene and RadialProgressBar have their members bound in
 * lambdas on the spot, so a new scene field for one of these three must be added here too.
 */
#include "game/flow/FlowTypes.h"

#include "game/flow/GameManager.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/LoadScene.h"
#include "game/flow/RadialProgressBar.h"
#include "game/flow/SceneLoader.h"
#include "game/flow/WorldEntry.h"
#include "platform/scene/TypeRegistry.h"

void RegisterFlowTypes() {
    using namespace Platform;
    auto& r = TypeRegistry::Instance();
    RegisterType<LevelsDataContainer>("LevelsDataContainer");
    RegisterType<LevelPoints>("LevelPoints");
    RegisterType<Game::Managers::GameManager>("GameManager");
    RegisterType<LevelHandler>("LevelHandler");
    RegisterType<WorldEntry>("WorldEntry");
    using Loadings::SceneLoader;
    r.Register<SceneLoader>("SceneLoader", [](TypeBuilder<SceneLoader>& t) {
        t.Field("SceneName", &SceneLoader::SceneName)
            .Field("versionText", &SceneLoader::versionText)
            .Field("sceneSwitchTime", &SceneLoader::sceneSwitchTime)
            .Field("fillBar", &SceneLoader::fillBar);
    });
    r.Register<LoadScene>("LoadScene", [](TypeBuilder<LoadScene>& t) {
        // Binding the method by name is what lets scene data refer to it; no field of this class
        // is exposed.
        t.Method("LoadSceneButton", &LoadScene::LoadSceneButton);
    });
    r.Register<RadialProgressBar>("RadialProgressBar", [](TypeBuilder<RadialProgressBar>& t) {
        t.Field("image", &RadialProgressBar::image)
            .Field("loadingpercent", &RadialProgressBar::loadingpercent);
    });
}
