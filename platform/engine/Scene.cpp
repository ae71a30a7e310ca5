/*
 * Resolves slash-separated paths against a scene's roots and destroys those roots, from the
 * destructor too.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Engine.h"

namespace Platform {

Scene::~Scene() {
    DestroyAll();
}

SceneObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& root : roots_) {
        if (root->Name() != head)
            continue;
        if (slash == std::string_view::npos)
            return root.get();
        // Roots may share a name, so a miss below one goes on to the next.
        if (SceneObject* found = root->Find(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

void Scene::DestroyAll() {
    loaded_ = false;
    // Last root first; a root's destruction may destroy or create others, so re-check each time.
    while (!roots_.empty()) {
        SceneObject& last = *roots_.back();
        size_t before = roots_.size();
        DestroyImmediate(last);
        // A root already marked as being destroyed makes DestroyImmediate return without removing
        // it; without this pop the loop would not end.
        if (roots_.size() == before && &last == roots_.back().get())
            roots_.pop_back();
    }
}

}  // namespace Platform
