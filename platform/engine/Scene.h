// Scene: a named set of top-level objects with a build index. Scenes are created and unloaded by
// the SceneManager; the engine keeps one more scene, "DontDestroyOnLoad", for objects that
// survive single-mode loads.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/SceneObject.h"

namespace Platform {

class Scene {
public:
    Scene(std::string name, int buildIndex)
        : name_(std::move(name)), buildIndex_(buildIndex), serial_(++made_) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    // Counts up with every scene made in the process: a scene with a higher serial was made
    // later (the scene manager lists its scenes in that order).
    uint64_t Serial() const { return serial_; }
    bool IsLoaded() const { return loaded_; }

    size_t RootCount() const { return roots_.size(); }
    SceneObject& Root(size_t index) const { return *roots_[index]; }
    // Object by path "Root/Child/..." (inactive ones included), or null.
    SceneObject* Find(std::string_view path) const;
    // Destroys every object now (OnDisable, OnDestroy) and marks the scene unloaded.
    void DestroyAll();

private:
    friend class SceneObject;
    friend class SceneManager;
    friend void DontDestroyOnLoad(SceneObject&);
    std::string name_;
    int buildIndex_;
    uint64_t serial_;
    static inline std::atomic<uint64_t> made_{0};
    bool loaded_ = true;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace Platform
