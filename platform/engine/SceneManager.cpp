/*
 * Keeps the scene definitions, the loaded scenes and the queues of loads, and carries those loads
 * out. Ordinary loads wait in pending_ until ProcessPending hands them to Complete, which
 * LoadSceneNow calls directly. Streamed loads wait in staged_ until their due frame and then go
 * through BuildStaged, in slices from ProcessPending or whole from Finish. Callers follow both
 * kinds through a shared AsyncOperation whose result is written here.
 */
#include "platform/engine/SceneManager.h"

#include <algorithm>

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
    for (Staged& st : staged_) {
        if (st.scene)
            st.scene->DestroyAll();
        // Whoever still holds the operation sees a load that ended in failure instead of waiting
        // for ever.
        st.op->failed_ = st.op->done_ = true;
    }
    staged_.clear();
    while (!scenes_.empty()) {
        scenes_.back()->DestroyAll();
        scenes_.pop_back();
    }
    active_ = nullptr;
    // Only the contents go; the Scene itself stays, so PersistentScene remains valid and the
    // destructor can run this a second time.
    if (persistent_)
        persistent_->DestroyAll();
}

void SceneManager::Register(std::string name, int buildIndex, Builder builder) {
    for (auto& d : definitions_) {
        if (d.name == name) {
            // The entry is changed in place, build index included, so a load already queued for
            // this name uses the new builder.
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

// Register compares names only, so definitions may share a build index; the first registered wins.
const SceneManager::Definition* SceneManager::FindDefinition(int buildIndex) const {
    for (auto& d : definitions_) {
        if (d.buildIndex == buildIndex)
            return &d;
    }
    return nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::FreshOperation() {
    for (std::shared_ptr<AsyncOperation>& op : operations_) {
        // A count of one means that only operations_ holds it: no caller and no queued load can
        // see the reset.
        if (op.use_count() == 1) {
            *op = AsyncOperation();
            return op;
        }
    }
    auto op = std::make_shared<AsyncOperation>();
    // The list stops at kLoadRoom entries. With four operations still held, a fifth load gets one
    // that is freed when its holders let go.
    if (operations_.size() < kLoadRoom)
        operations_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::Queue(const Definition* def, LoadSceneMode mode) {
    std::shared_ptr<AsyncOperation> op = FreshOperation();
    // An unknown scene still yields an operation, already done and failed, so callers need no null
    // check.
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

// Loads queued earlier stay queued: a pending Single load will still replace this scene at the
// next ProcessPending.
Scene* SceneManager::LoadSceneNow(std::string_view name, LoadSceneMode mode) {
    const Definition* def = FindDefinition(name);
    if (!def) {
        Log::Error("[scenes] cannot load scene \"" + std::string(name) +
                   "\": it is not in the build");
        return nullptr;
    }
    return Complete(*def, mode);
}

LoadWorker& SceneManager::Worker() {
    if (!worker_)
        worker_ = std::make_unique<LoadWorker>();
    return *worker_;
}

std::shared_ptr<AsyncOperation> SceneManager::AddSceneAsync(std::string name,
                                                            Function<void()> prepare,
                                                            StagedBuild build) {
    streamingWork_.fetch_add(1, std::memory_order_relaxed);
    Staged st;
    st.op = std::make_shared<AsyncOperation>();
    st.name = std::move(name);
    st.build = std::move(build);
    // Without a preparation the ticket stays 0, which BuildStaged reads as nothing to wait for.
    if (prepare)
        st.ticket = Worker().Post(std::move(prepare));
    // A load asked for in frame 10 is due in 11, so a ProcessPending pass running in frame 10
    // skips it.
    st.dueFrame = engine_.GetTimeState().frameCount + 1;
    staged_.push_back(std::move(st));
    return staged_.back().op;
}

bool SceneManager::BuildStaged(Staged& st, bool whole) {
    streamingWork_.fetch_add(1, std::memory_order_relaxed);
    if (st.ticket)
        Worker().Wait(st.ticket);
    if (!st.scene)
        st.scene = std::make_unique<Scene>(st.name, -1);
    // The scene is not in scenes_ yet, so Find and FindObject miss it while it is half built. It
    // is not active either: the build must create its roots in the scene it is given, because
    // SceneObject::Create without a parent uses the active one.
    const BuildStep step = st.build(*st.scene, whole);
    if (step == BuildStep::More && !whole)
        return false;
    // Besides Failed, the other branch takes a More returned when the whole scene was demanded:
    // that load counts as failed and its scene is discarded.
    if (step == BuildStep::Done) {
        // Listed now, and numbered as made now: what looks through the scenes made since it
        // last looked (the minimap) finds it.
        st.scene->serial_ = ++Scene::made_;
        // Read before the move below empties st.scene; the Scene keeps its address when its owner
        // changes.
        st.op->scene_ = st.scene.get();
        scenes_.push_back(std::move(st.scene));
    } else {
        st.scene->DestroyAll();
        st.scene.reset();
        st.op->failed_ = true;
    }
    st.op->done_ = true;
    return true;
}

// Takes no notice of dueFrame, so a load can be finished in the same frame it was asked for.
void SceneManager::Finish(const AsyncOperation& op) {
    for (size_t i = 0; i < staged_.size(); ++i) {
        if (staged_[i].op.get() == &op) {
            // Out of the list first: what the build wakes may ask for loads of its own.
            Staged st = std::move(staged_[i]);
            staged_.erase(staged_.begin() + std::ptrdiff_t(i));
            BuildStaged(st, true);
            return;
        }
    }
}

// A preparation already posted is not recalled or waited for here, so what it uses must not depend
// on the load still being wanted.
void SceneManager::Cancel(const AsyncOperation& op) {
    for (size_t i = 0; i < staged_.size(); ++i) {
        if (staged_[i].op.get() == &op) {
            streamingWork_.fetch_add(1, std::memory_order_relaxed);
            Staged& st = staged_[i];
            if (st.scene)
                st.scene->DestroyAll();
            // Set before the erase, which destroys the entry st refers to.
            st.op->failed_ = st.op->done_ = true;
            staged_.erase(staged_.begin() + std::ptrdiff_t(i));
            return;
        }
    }
}

// Streamed loads go first. A Single load completed afterwards in the same call therefore destroys
// a streamed scene that has just joined scenes_, while loads still in staged_ carry on.
void SceneManager::ProcessPending() {
    const int64_t frame = engine_.GetTimeState().frameCount;
    for (size_t i = 0; i < staged_.size();) {
        if (staged_[i].dueFrame > frame) {
            ++i;
            continue;
        }
        // Out of the list while it builds (what it wakes may ask for loads of its own), back in
        // its place when it has more to do.
        Staged st = std::move(staged_[i]);
        staged_.erase(staged_.begin() + std::ptrdiff_t(i));
        // When the load is over its entry stays out, and i already points at the one that followed
        // it.
        if (BuildStaged(st, false))
            continue;
        // The list may have shrunk during the build: with i at 2 and one entry left, the load goes
        // back at 1 rather than past the end.
        i = std::min(i, staged_.size());
        staged_.insert(staged_.begin() + std::ptrdiff_t(i), std::move(st));
        ++i;
    }
    if (pending_.empty())
        return;
    // Builders and sceneLoaded handlers may queue loads while this list is walked. Those land in
    // the emptied pending_ and wait for the next call, instead of growing the vector under the
    // loop.
    completing_.swap(pending_);
    for (auto& p : completing_) {
        p.op->scene_ = Complete(*p.definition, p.mode);
        p.op->failed_ = p.op->scene_ == nullptr;
        // Set after Complete returns, so sceneLoaded handlers still see this operation as not
        // done.
        p.op->done_ = true;
    }
    // Drops the references to the operations, which lets FreshOperation reuse them, and keeps the
    // room for later loads.
    completing_.clear();
}

Scene* SceneManager::Complete(const Definition& def, LoadSceneMode mode) {
    // The old scenes go before the new one is built, so a Single load whose builder fails does not
    // bring them back.
    if (mode == LoadSceneMode::Single) {
        while (!scenes_.empty()) {
            scenes_.back()->DestroyAll();
            scenes_.pop_back();
        }
        active_ = nullptr;
    }
    scenes_.push_back(std::make_unique<Scene>(def.name, def.buildIndex));
    // Refers to the Scene, not to its slot in the vector, so it holds even if the builder adds
    // scenes and scenes_ reallocates.
    Scene& scene = *scenes_.back();
    // Null after the Single branch above. An additive load gives this scene its active role back
    // once the build is over.
    Scene* previousActive = active_;
    // Objects created by the builder go into the new scene.
    active_ = &scene;
    bool ok = def.builder ? def.builder(scene) : true;
    if (!ok) {
        Log::Error("[scenes] scene \"" + def.name + "\" failed to build; it is not loaded");
        // Searched for by address because the builder may have added scenes behind it.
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
    // An additive load with no active scene before it leaves the new scene active.
    if (mode == LoadSceneMode::Additive && previousActive)
        active_ = previousActive;
    sceneLoaded.Raise(scene, mode);
    engine_.BroadcastSceneLoaded(def.buildIndex);
    return &scene;
}

void SceneManager::Unload(Scene& scene) {
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it) {
        if (it->get() == &scene) {
            // Taken out of the list first, so callbacks during the teardown no longer find the
            // scene there and may change scenes_. A scene that is not listed, such as the
            // persistent one, is left alone.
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

// Not a plain getter: it picks the first loaded scene when none is active, and makes an empty one
// when none is loaded, so SceneObject::Create has a place for a new root.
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
    // Looked at last, so a loaded scene of the same name hides it.
    if (persistent_->Name() == name)
        return persistent_.get();
    return nullptr;
}

SceneObject* SceneManager::FindObject(std::string_view path) const {
    if (active_) {
        if (SceneObject* o = active_->Find(path))
            return o;
    }
    // Meets the active scene again, which costs just a repeated miss.
    for (auto& s : scenes_) {
        if (SceneObject* o = s->Find(path))
            return o;
    }
    return persistent_->Find(path);
}

}  // namespace Platform
