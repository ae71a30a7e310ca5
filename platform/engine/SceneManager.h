// SceneManager: the scenes in the build (name and build index, each with a builder that fills a
// new Scene: the scene-file loader or code), the loaded scenes, and asynchronous loading.
// A load requested in frame N completes at the start of frame N+1: single mode destroys every
// loaded scene except "DontDestroyOnLoad" and makes the new scene active; additive mode adds it.
// Then the scene-loaded signal is raised and every live component gets OnSceneLoaded.
//
// Streamed scenes (AddSceneAsync) load in two stages: their files are read and parsed on the
// load worker (LoadWorker) while the frames go on, and the scene is built on the main thread at
// the start of a later frame, a slice a frame when it is large.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Function.h"
#include "platform/core/Signal.h"
#include "platform/engine/LoadWorker.h"
#include "platform/engine/Scene.h"

namespace Platform {

enum class LoadSceneMode { Single, Additive };

// A running load; IsDone turns true in the frame the scene is there (or the load failed).
class AsyncOperation {
public:
    bool IsDone() const { return done_; }
    bool Failed() const { return failed_; }
    float Progress() const { return done_ ? 1.0f : 0.0f; }
    // The loaded scene once done (null when failed).
    Scene* LoadedScene() const { return scene_; }

private:
    friend class SceneManager;
    bool done_ = false;
    bool failed_ = false;
    Scene* scene_ = nullptr;
};

class SceneManager {
public:
    // Builds the content of a freshly created scene; false (with an error logged) on failure,
    // in which case the scene is discarded.
    using Builder = std::function<bool(Scene&)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // Registers a scene of the build; a second registration of a name replaces the builder.
    void Register(std::string name, int buildIndex, Builder builder);
    bool IsRegistered(std::string_view name) const;
    int BuildIndexOf(std::string_view name) const;

    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    // Loads at once, within the call (tests, start-up).
    Scene* LoadSceneNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads a loaded scene now.
    void Unload(Scene& scene);

    // An empty scene made active (tests and tools build into it directly).
    Scene& CreateScene(std::string name, int buildIndex = -1);
    // An empty scene added to the loaded ones without becoming active and without the
    // scene-loaded notifications: a streamed piece of a world, which the game's own flow of
    // scenes does not hear of. Fill it with SceneFile::Load, drop it with Unload.
    Scene& AddScene(std::string name);

    // A streamed scene, added quietly as AddScene's are, in two stages. `prepare` runs on the
    // load worker and must touch nothing the main thread owns (it reads and parses into a
    // result of its own; null for nothing to prepare). `build` fills the scene on the main
    // thread at the start of a frame (before physics), and is called again each frame while it
    // returns More; with `whole` it must finish in that call. A load asked for in frame N is
    // built from frame N+1 on in every run, the main thread waiting there for its preparation if
    // the worker has not finished, so a seeded run builds it at the same frame. The scene joins
    // the loaded ones when its build is Done (the operation then holds it); Failed discards it
    // (`build` says why in the log). `build` must not ask for or cancel streamed loads.
    enum class BuildStep { More, Done, Failed };
    using StagedBuild = Function<BuildStep(Scene& scene, bool whole)>;
    std::shared_ptr<AsyncOperation> AddSceneAsync(std::string name, Function<void()> prepare,
                                                  StagedBuild build);
    // Completes a streamed load now: waits for its preparation and builds it whole (a loading
    // screen, a teleport). Nothing for an operation that is done or not a streamed load.
    void Finish(const AsyncOperation& op);
    // Drops a streamed load that is not done; a scene begun goes with it.
    void Cancel(const AsyncOperation& op);
    size_t StreamingCount() const { return staged_.size(); }
    // Streamed loads asked for, built a slice of or dropped, by every manager of the process so
    // far: a frame in which this moves does load work (the benchmarks count it apart).
    static uint64_t StreamingWorkCount() { return streamingWork_.load(std::memory_order_relaxed); }
    LoadWorker& Worker();
    Scene& ActiveScene();
    void SetActiveScene(Scene& scene);
    Scene& PersistentScene() { return *persistent_; }
    size_t LoadedCount() const { return scenes_.size(); }
    Scene& LoadedAt(size_t index) const { return *scenes_[index]; }
    // First loaded scene of this name, or null.
    Scene* Find(std::string_view name) const;
    // Object by "Root/Child" path in any loaded scene (active scene first).
    SceneObject* FindObject(std::string_view path) const;

    // Raised after a scene finished loading.
    Signal<Scene&, LoadSceneMode> sceneLoaded;

    // Engine-internal: completes the loads requested before this frame and builds the streamed
    // ones that are due.
    void ProcessPending();
    // Engine-internal: destroys every scene (engine shutdown).
    void DestroyAll();

private:
    struct Definition {
        std::string name;
        int buildIndex;
        Builder builder;
    };
    struct Pending {
        const Definition* definition;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;
    };
    struct Staged {
        std::shared_ptr<AsyncOperation> op;
        std::unique_ptr<Scene> scene;  // made at the first build call
        std::string name;
        StagedBuild build;
        LoadWorker::Ticket ticket = 0;
        int64_t dueFrame = 0;
    };
    // Builds (a slice, or all of it when `whole`); true when the load is over (done or failed).
    bool BuildStaged(Staged& s, bool whole);
    const Definition* FindDefinition(std::string_view name) const;
    const Definition* FindDefinition(int buildIndex) const;
    Scene* Complete(const Definition& def, LoadSceneMode mode);
    std::shared_ptr<AsyncOperation> Queue(const Definition* def, LoadSceneMode mode);
    // A finished operation nobody holds any more, made ready again, or a new one.
    std::shared_ptr<AsyncOperation> FreshOperation();

    Engine& engine_;
    std::vector<Definition> definitions_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    // Loads asked for this frame, and the list being completed (they swap); and the operations
    // handed out lately, kept to be handed out again once their holders let go. Room for
    // kLoadRoom of each is made with the manager, so asking for a load in play allocates nothing.
    static constexpr size_t kLoadRoom = 4;
    std::vector<Pending> pending_;
    std::vector<Pending> completing_;
    std::vector<std::shared_ptr<AsyncOperation>> operations_;
    std::vector<Staged> staged_;          // in the order asked for
    std::unique_ptr<LoadWorker> worker_;  // started with the first streamed load
    static inline std::atomic<uint64_t> streamingWork_{0};
};

}  // namespace Platform
