#include "platform/scene/SceneTypes.h"

#include "platform/audio/AudioClip.h"
#include "platform/scene/Assets.h"
#include "platform/scene/Prefab.h"

namespace Platform {

namespace {

std::shared_ptr<Asset> LoadPrefab(Assets&, const std::string& path, std::string& error) {
    return Prefab::Load(path, error);
}

std::shared_ptr<Asset> LoadAudioClip(Assets& assets, const std::string& path, std::string& error) {
    auto bytes = assets.ReadText(path, error);
    if (!bytes)
        return nullptr;
    auto clip = AudioClip::FromWav(*bytes, path, error);
    if (!clip)
        error = path + ": " + error;
    return clip;
}

}  // namespace

void RegisterSceneTypes() {
    Assets& assets = Assets::Instance();
    if (assets.HasLoader(Prefab::kAssetKind))
        return;
    assets.RegisterLoader(Prefab::kAssetKind, LoadPrefab);
    assets.RegisterLoader(AudioClip::kAssetKind, LoadAudioClip);
}

}  // namespace Platform
