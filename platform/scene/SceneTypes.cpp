/*
 * Registers Prefab::Load as the asset cache's loader for prefabs, asking HasLoader first so that a
 * loader already there stays in place.
 */
#include "platform/scene/SceneTypes.h"

#include "platform/scene/Assets.h"
#include "platform/scene/Prefab.h"

namespace Platform {

namespace {

std::shared_ptr<Asset> LoadPrefab(Assets&, const std::string& path, std::string& error) {
    return Prefab::Load(path, error);
}

}  // namespace

void RegisterSceneTypes() {
    Assets& assets = Assets::Instance();
    if (assets.HasLoader(Prefab::kAssetKind))
        return;
    assets.RegisterLoader(Prefab::kAssetKind, LoadPrefab);
}

}  // namespace Platform
