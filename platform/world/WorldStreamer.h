// WorldStreamer: keeps a world cut into cells (CellIndex) loaded around a moving target, the
// player's car. Cells whose ground rectangle is within loadRadius of the target are loaded in
// full; a loaded cell stays until it is beyond unloadRadius (the gap keeps a car on a cell's edge
// from loading and unloading it every frame). Every other cell within farRadius shows its
// low-detail version instead, so the horizon is never empty; a cell's far version stays up until
// its full version is in, and a full version stays until its far one is back, so nothing goes
// missing while a load waits its turn.
//
// The work is spread over frames and off the main thread. A cell's file is read and parsed on
// the load worker (SceneManager::AddSceneAsync): each Update starts at most loadsPerFrame full
// loads or unloads (nearest first) and farLoadsPerFrame far ones, with no more than that many of
// each under way; a load started in frame N is built from frame N+1 on, at most
// buildObjectsPerFrame of its objects a frame, and its objects wake together in its last slice.
// Settle() does all of it at once, for the start (behind the loading screen) and for teleports:
// it asks for every load, lets the worker read them while the main thread builds, and returns
// with everything in. Cells are scenes of their own, added quietly, so the game's scene-loaded
// handlers never hear of them; the base file (what is never streamed) loads with the first
// Update or Settle. The first Update settles at once, so the ground under the car is there from
// the first frame the world is open, and so does an Update that finds the target jumped more
// than 60 m since the last one (a teleport).
//
// A far version that goes away is kept parsed (up to farCacheBytes in all, each at most a
// sixteenth of that; the least lately used go first) and comes back without being read again.
//
// In a scene file: {"type": "WorldStreamer", "fields": {"indexPath": "cells/index.json"}}; the
// index opens when the streamer first runs, and without a target set in code it follows the
// active player vehicle.
//
// State kept while a cell is away: when a cell unloads, every object of it that differs from how
// its file left it (its own active flag: coins taken, guides shown or hidden; its world pose:
// props moved; a rigid body released from kinematic: props knocked loose) is written down by its
// place in the cell's tree, and put back right after the cell loads again, before any of its
// objects starts. Objects made at run time inside a cell are not kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneManager.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/world/CellIndex.h"

namespace Platform {

class Scene;
class SceneObject;

class WorldStreamer : public Component {
public:
    enum class Shown { None, Far, Full };

    struct Stats {
        int fullLoads = 0, fullUnloads = 0, farLoads = 0, farUnloads = 0, failed = 0;
        // Wall-clock seconds the main thread spent building full cells: all of them, the
        // slowest cell (all its slices) and the slowest single slice.
        double fullLoadSeconds = 0, worstFullLoadSeconds = 0, worstSliceSeconds = 0;
        // CPU seconds the files of full cells took to read, parse and check (on the worker).
        double fullReadSeconds = 0;
        // Files read on the main thread (a model prefab in a cell, or a build without threads).
        int readsOnMainThread = 0;
        // Far versions built from their kept parse, and the bytes kept now.
        int farCacheHits = 0;
        size_t farCacheBytesUsed = 0;
    };

    // The cell index opened when the streamer first runs (when not opened in code before).
    std::string indexPath;
    float loadRadius = 400;
    float unloadRadius = 550;
    float farRadius = 1e9f;
    int loadsPerFrame = 1;
    int farLoadsPerFrame = 4;
    int buildObjectsPerFrame = 40;
    size_t farCacheBytes = size_t(2) << 20;

    // Reads the cell index at content path `path`; false (with an error logged naming the file
    // and the entry) when it cannot be read. Cells already shown from an earlier index go.
    bool Open(const std::string& path);
    void SetTarget(SceneObject* target) { target_ = target; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Loads and unloads everything the target's place asks for, now.
    void Settle();
    // Loads asked for and not yet in.
    int Loading() const { return loadingFull_ + loadingFar_; }

    const CellIndex& Index() const { return index_; }
    Shown ShownOf(size_t cell) const { return cells_[cell].shown; }
    // Whether the cell's full version is asked for and not in yet.
    bool LoadingFull(size_t cell) const { return cells_[cell].loadingFull != nullptr; }
    // Index of the cell named `name`, or -1.
    int Find(const std::string& name) const;
    // The loaded full scene of a cell, or null.
    Scene* FullScene(size_t cell) const { return cells_[cell].full; }
    const Stats& GetStats() const { return stats_; }

    static void Reflect(TypeBuilder<WorldStreamer>& t);

private:
    struct Pose {
        bool active = true;
        bool kinematic = false;
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
    };
    struct Kept {
        uint32_t place = 0;
        Pose pose;
    };
    // One cell file's load: its reading on the worker and its build on the main thread.
    struct Job;
    struct Live {
        Shown shown = Shown::None;
        Scene* full = nullptr;
        Scene* far = nullptr;
        std::shared_ptr<AsyncOperation> loadingFull, loadingFar;
        double buildSeconds = 0;
        // The load of the far version shown, and the far version kept parsed while it is away
        // (with when it was put away).
        std::shared_ptr<Job> farShown, farKept;
        uint64_t farUsed = 0;
        // A file that did not load is not tried again (its error is logged once).
        bool brokenFull = false;
        bool brokenFar = false;
        std::vector<Pose> asLoaded;
        std::vector<Kept> kept;
    };

    void Step(int fullBudget, int farBudget, bool all);
    SceneObject* Target() const;
    // What a cell `distance` metres from the target should show.
    Shown Wanted(size_t cell, float distance) const;
    // Whether a cell's far version should be up (or coming): it wants no more, or its full
    // version is not in.
    bool FarWanted(size_t cell) const;
    Scene* LoadFile(const std::string& name, const std::string& file);
    std::shared_ptr<AsyncOperation> Ask(const std::string& name, std::shared_ptr<Job> job,
                                        size_t cell, bool far);
    // The build stage of a cell's load (main thread).
    SceneManager::BuildStep Build(const std::shared_ptr<Job>& job, size_t cell, bool far,
                                  Scene& scene, bool whole);
    void Restore(Live& c);
    void Keep(size_t cell, std::shared_ptr<Job> job);
    void Cancel(std::shared_ptr<AsyncOperation>& op, int& count);
    void FinishLoads();
    void LoadFull(size_t cell);
    void UnloadFull(size_t cell);
    void LoadFar(size_t cell);
    void UnloadFar(size_t cell);
    void DropScene(Scene*& scene);
    void LoadBase();
    // Every object of a scene in tree order (the places state is kept by).
    void Walk(Scene& scene);
    static Pose PoseOf(const SceneObject& o);

    CellIndex index_;
    std::vector<Live> cells_;
    Ref<SceneObject> target_;
    Scene* base_ = nullptr;
    bool baseTried_ = false;
    bool opened_ = false;
    bool settled_ = false;
    Stats stats_;
    std::vector<SceneObject*> walk_;
    std::vector<std::pair<float, uint32_t>> queue_;
    std::vector<float> distance_;  // per cell, from the target in this step
    int loadingFull_ = 0, loadingFar_ = 0;
    uint64_t uses_ = 0;
    // Where the cells were last looked over from, and whether that left work for later: a car
    // that stays within a few metres and has nothing under way is not looked over again.
    Vector3 scannedAt_{0, 0, 0};
    Vector3 scannedRadii_{0, 0, 0};  // load, unload and far radius then
    const SceneObject* scannedFor_ = nullptr;
    bool moreToDo_ = true;
    bool settling_ = false;
    // Where the target was in the last Update (a jump from there settles).
    Vector3 lastAt_{0, 0, 0};
    const SceneObject* lastTarget_ = nullptr;
};

}  // namespace Platform
