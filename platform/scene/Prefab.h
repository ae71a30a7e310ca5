// Prefab: a prefab file loaded as an asset ("prefabs/Coin.json"): its document read, expanded and
// checked once, ready to be instantiated any number of times (see Instantiate.h); the asset loader
// for "Prefab" is RegisterSceneTypes.
#pragma once

#include <memory>
#include <string>

#include "platform/scene/Asset.h"
#include "platform/scene/SceneDocument.h"

namespace Platform {

class Prefab : public Asset {
public:
    static constexpr const char* kAssetKind = "Prefab";

    explicit Prefab(std::shared_ptr<const SceneDocument> doc) : doc_(std::move(doc)) {}

    const SceneDocument& Document() const { return *doc_; }
    // The root object's name.
    const std::string& Name() const { return doc_->Roots().front()->name; }

    // Reads and checks a prefab file; null with `error` set when it is not a valid prefab.
    static std::shared_ptr<Prefab> Load(const std::string& path, std::string& error);

private:
    std::shared_ptr<const SceneDocument> doc_;
};

}  // namespace Platform
