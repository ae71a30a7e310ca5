#include "platform/engine/SceneManager.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace Platform {

SceneManager::SceneManager(Engine& engine)
    : engine_(engine), persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    pending_.reserve(kLoadRoom);
    completing_.reserve(kLoadRoom);
    operations_.reserve(kLoadRoom);
    for (size_t i = 0; i < kLoadRoom; ++i)
        operations_.push_back(std::make_shared<AsyncOperation>());
}

SceneManager::~SceneManager() {
    DestroyAll();
}

void SceneManager::DestroyAll() {
    pending_.clear();
    while (!scenes_.empty()) {
        scenes_.back()->DestroyAll();
        scenes_.pop_back();
    }
    active_ = nullptr;
    if (persistent_)
        persistent_->DestroyAll();
}

void SceneManager::Register(std::string name, int buildIndex, Builder builder) {
    for (auto& d : definitions_) {
        if (d.name == name) {
            d.buildIndex = buildIndex;
            d.builder = std::move(builder);
            return;
        }
    }
    definitions_.push_back({std::move(name), buildIndex, std::move(builder)});
}

bool SceneManager::IsRegistered(std::string_view name) const {
    return FindDefinition(name) != nullptr;
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    const Definition* d = FindDefinition(name);
    return d ? d->buildIndex : -1;
}

const SceneManager::Definition* SceneManager::FindDefinition(std::string_view name) const {
    for (auto& d : definitions_) {
        if (d.name == name)
            return &d;
    }
    return nullptr;
}

const SceneManager::Definition* SceneManager::FindDefinition(int buildIndex) const {
    for (auto& d : definitions_) {
        if (d.buildIndex == buildIndex)
            return &d;
    }
    return nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::FreshOperation() {
    for (std::shared_ptr<AsyncOperation>& op : operations_) {
        if (op.use_count() == 1) {
            *op = AsyncOperation();
            return op;
        }
    }
    auto op = std::make_shared<AsyncOperation>();
    if (operations_.size() < kLoadRoom)
        operations_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::Queue(const Definition* def, LoadSceneMode mode) {
    std::shared_ptr<AsyncOperation> op = FreshOperation();
    if (!def) {
        op->done_ = true;
        op->failed_ = true;
        return op;
    }
    pending_.push_back({def, mode, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                             LoadSceneMode mode) {
    const Definition* def = FindDefinition(name);
    if (!def)
        Log::Error("[scenes] cannot load scene \"" + std::string(name) +
                   "\": it is not in the build");
    return Queue(def, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    const Definition* def = FindDefinition(buildIndex);
    if (!def)
        Log::Error("[scenes] cannot load scene with build index " + std::to_string(buildIndex) +
                   ": it is not in the build");
    return Queue(def, mode);
}

Scene* SceneManager::LoadSceneNow(std::string_view name, LoadSceneMode mode) {
    const Definition* def = FindDefinition(name);
    if (!def) {
        Log::Error("[scenes] cannot load scene \"" + std::string(name) +
                   "\": it is not in the build");
        return nullptr;
    }
    return Complete(*def, mode);
}

void SceneManager::ProcessPending() {
    if (pending_.empty())
        return;
    completing_.swap(pending_);
    for (auto& p : completing_) {
        p.op->scene_ = Complete(*p.definition, p.mode);
        p.op->failed_ = p.op->scene_ == nullptr;
        p.op->done_ = true;
    }
    completing_.clear();
}

Scene* SceneManager::Complete(const Definition& def, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        while (!scenes_.empty()) {
            scenes_.back()->DestroyAll();
            scenes_.pop_back();
        }
        active_ = nullptr;
    }
    scenes_.push_back(std::make_unique<Scene>(def.name, def.buildIndex));
    Scene& scene = *scenes_.back();
    Scene* previousActive = active_;
    // Objects created by the builder go into the new scene.
    active_ = &scene;
    bool ok = def.builder ? def.builder(scene) : true;
    if (!ok) {
        Log::Error("[scenes] scene \"" + def.name + "\" failed to build; it is not loaded");
        for (auto it = scenes_.begin(); it != scenes_.end(); ++it) {
            if (it->get() == &scene) {
                (*it)->DestroyAll();
                scenes_.erase(it);
                break;
            }
        }
        active_ = previousActive;
        return nullptr;
    }
    if (mode == LoadSceneMode::Additive && previousActive)
        active_ = previousActive;
    sceneLoaded.Raise(scene, mode);
    engine_.BroadcastSceneLoaded(def.buildIndex);
    return &scene;
}

void SceneManager::Unload(Scene& scene) {
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it) {
        if (it->get() == &scene) {
            auto owned = std::move(*it);
            scenes_.erase(it);
            owned->DestroyAll();
            if (active_ == &scene)
                active_ = scenes_.empty() ? nullptr : scenes_.front().get();
            return;
        }
    }
}

Scene& SceneManager::CreateScene(std::string name, int buildIndex) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
    active_ = scenes_.back().get();
    return *active_;
}

Scene& SceneManager::AddScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), -1));
    return *scenes_.back();
}

Scene& SceneManager::ActiveScene() {
    if (!active_) {
        if (scenes_.empty())
            scenes_.push_back(std::make_unique<Scene>("Untitled", -1));
        active_ = scenes_.front().get();
    }
    return *active_;
}

void SceneManager::SetActiveScene(Scene& scene) {
    active_ = &scene;
}

Scene* SceneManager::Find(std::string_view name) const {
    for (auto& s : scenes_) {
        if (s->Name() == name)
            return s.get();
    }
    if (persistent_->Name() == name)
        return persistent_.get();
    return nullptr;
}

SceneObject* SceneManager::FindObject(std::string_view path) const {
    if (active_) {
        if (SceneObject* o = active_->Find(path))
            return o;
    }
    for (auto& s : scenes_) {
        if (SceneObject* o = s->Find(path))
            return o;
    }
    return persistent_->Find(path);
}

}  // namespace Platform
