/*
 * Turns a content file into a shared prefab only after the whole document has passed the
 * validator.
 */
#include "platform/scene/Prefab.h"

#include "platform/scene/SceneValidator.h"

namespace Platform {

std::shared_ptr<Prefab> Prefab::Load(const std::string& path, std::string& error) {
    auto doc = std::make_shared<SceneDocument>(SceneDocument::FromContent(path));
    if (auto e = SceneValidator(*doc).Check()) {
        error = e->ToString();
        return nullptr;
    }
    // Name() takes the front root unchecked, so a document without exactly one root must stop
    // here.
    if (!doc->IsPrefab() || doc->Roots().size() != 1) {
        error = path + ": not a prefab file (it needs \"root\")";
        return nullptr;
    }
    return std::make_shared<Prefab>(std::move(doc));
}

}  // namespace Platform
