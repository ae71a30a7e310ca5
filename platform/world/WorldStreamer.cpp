/*
 * Keeps the cells near a target loaded in full, shows simpler versions further out and unloads the
 * rest. Update either settles everything at once or lets Step compare what each cell wants with
 * what it has, starting and dropping loads within a budget. A load is read through a shared Job
 * and then built in slices by Build, which the scene manager calls back. The per-cell state shares
 * its indices with the index's cells and the distances, so these are replaced together. Changes
 * made to a full cell are noted when it unloads and applied again when it returns.
 */
#include "platform/world/WorldStreamer.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneLoad.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace Platform {

namespace {

// Moves smaller than these are not worth keeping (a prop settling on its contact points).
constexpr float kMovedMetres = 0.01f;
// The dot product of two unit quaternions is the cosine of half the angle between them, so this
// limit is a turn of about half a degree.
constexpr float kTurnedDot = 0.99999f;
// A target that moved less than this since the cells were last looked over, with nothing under
// way, has nothing new to ask for (the radii are hundreds of metres).
constexpr float kRescanMetres = 4.0f;
// Further than this between two frames is a jump, not a drive (400 km/h for a third of a second,
// the longest frame, is 37 m).
constexpr float kJumpMetres = 60.0f;

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Compares squared lengths, which spares the square root.
bool Differs(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z > kMovedMetres * kMovedMetres;
}

// A quaternion and its negative stand for the same rotation, so the sign of the dot product is
// dropped.
bool Differs(const Quaternion& a, const Quaternion& b) {
    return std::abs(glm::dot(a, b)) < kTurnedDot;
}

}  // namespace

// Shared by the reading and building callbacks, and afterwards by the far cache. It holds its own
// copies of the path and roots, so the read needs nothing from the streamer.
struct WorldStreamer::Job {
    std::string path;
    std::vector<std::string> roots;  // the content roots when it was asked for
    SceneLoad load;
    // Also tells Ask that the content is already in memory and needs no second read.
    bool counted = false;  // its reading is in the stats
};

// The new index is read before anything is taken down, so a bad file leaves the current world
// running.
bool WorldStreamer::Open(const std::string& path) {
    std::string error;
    auto index = CellIndex::Read(path, error);
    if (!index) {
        Log::Error("[world] " + error);
        return false;
    }
    // Pending loads must be cancelled before the cell list is replaced, because their callbacks
    // address cells by number and would land in the new list.
    for (Live& c : cells_) {
        Cancel(c.loadingFull, loadingFull_);
        Cancel(c.loadingFar, loadingFar_);
        DropScene(c.full);
        DropScene(c.far);
    }
    DropScene(base_);
    baseTried_ = false;
    moreToDo_ = true;
    // The cached far versions disappear with the old cell list further down, so their byte count
    // goes back to zero.
    stats_.farCacheBytesUsed = 0;
    index_ = std::move(*index);
    opened_ = true;
    settled_ = false;
    // Fresh entries also forget the kept poses and the broken marks, which belonged to the old
    // index.
    cells_.assign(index_.cells.size(), Live());
    queue_.reserve(cells_.size());
    distance_.assign(cells_.size(), 0.0f);
    return true;
}

int WorldStreamer::Find(const std::string& name) const {
    for (size_t i = 0; i < index_.cells.size(); ++i) {
        if (index_.cells[i].name == name)
            return int(i);
    }
    return -1;
}

// A world opened by hand before Start is left alone.
void WorldStreamer::Start() {
    if (!opened_ && !indexPath.empty())
        Open(indexPath);
}

void WorldStreamer::Update() {
    // A target that jumped (a teleport: the water's reset, a script moving the car) or a new
    // one (the car the garage put out) is settled at once, as behind a loading screen.
    bool jumped = false;
    // The position is stored every frame, so the jump test measures one frame's travel, ignoring
    // height. With no target yet the previous values stay.
    if (SceneObject* target = Target()) {
        const Vector3 at = target->GetTransform().Position();
        const Vector3 d = at - lastAt_;
        jumped = target != lastTarget_ || d.x * d.x + d.z * d.z > kJumpMetres * kJumpMetres;
        lastAt_ = at;
        lastTarget_ = target;
    }
    if (!settled_ || jumped)
        Settle();
    else
        Step(loadsPerFrame, farLoadsPerFrame, false);
}

// An explicitly set target wins; otherwise the player's active vehicle is followed. The result is
// null when there is neither.
SceneObject* WorldStreamer::Target() const {
    if (target_)
        return target_.Get();
    CarController* car = VehicleRegistry::Of(GetSceneObject().GetEngine()).ActivePlayerVehicle();
    return car ? &car->GetSceneObject() : nullptr;
}

void WorldStreamer::Settle() {
    // In one Step a cell uses at most one full and one far action, so twice the cell count can't
    // run out.
    const int all = int(cells_.size()) * 2;
    settling_ = true;
    if (SceneObject* target = Target()) {
        // Records the spot here as well, so that the next Update does not take the same move for
        // another jump.
        lastAt_ = target->GetTransform().Position();
        lastTarget_ = target;
    }
    // Everything is asked for first, so the worker reads ahead while the main thread builds;
    // the second pass takes down the far versions of the cells now in.
    Step(all, all, true);
    FinishLoads();
    Step(all, all, true);
    FinishLoads();
    settling_ = false;
}

void WorldStreamer::FinishLoads() {
    SceneManager& scenes = GetSceneObject().GetEngine().Scenes();
    for (Live& c : cells_) {
        // The copy of the pointer is needed: Build resets the cell's own one while Finish is still
        // working on the operation.
        if (auto op = c.loadingFull)
            scenes.Finish(*op);
        if (auto op = c.loadingFar)
            scenes.Finish(*op);
    }
}

// Clears the pointer and lowers the matching counter together. A load that already ended has a
// null pointer, so it can't be counted down twice.
void WorldStreamer::Cancel(std::shared_ptr<AsyncOperation>& op, int& count) {
    if (!op)
        return;
    GetSceneObject().GetEngine().Scenes().Cancel(*op);
    op.reset();
    --count;
}

void WorldStreamer::Reflect(TypeBuilder<WorldStreamer>& t) {
    t.Field("indexPath", &WorldStreamer::indexPath)
        .Field("loadRadius", &WorldStreamer::loadRadius)
        .Field("unloadRadius", &WorldStreamer::unloadRadius)
        .Field("farRadius", &WorldStreamer::farRadius)
        .Field("loadsPerFrame", &WorldStreamer::loadsPerFrame)
        .Field("farLoadsPerFrame", &WorldStreamer::farLoadsPerFrame)
        .Field("buildObjectsPerFrame", &WorldStreamer::buildObjectsPerFrame);
}

// The gap between the two radii stops a cell at the edge from loading and unloading over and over.
// With radii of 300 and 400, a cell at 350 stays if it is in or loading, but is not started if it
// isn't.
WorldStreamer::Shown WorldStreamer::Wanted(size_t cell, float d) const {
    const Live& c = cells_[cell];
    if (d < loadRadius || ((c.full || c.loadingFull) && d < unloadRadius))
        return Shown::Full;
    if (d < farRadius && !index_.cells[cell].far.empty())
        return Shown::Far;
    return Shown::None;
}

void WorldStreamer::Step(int fullBudget, int farBudget, bool all) {
    SceneObject* target = Target();
    if (!target || cells_.empty())
        return;
    // Set only once a target exists, so until then Update keeps trying to settle.
    settled_ = true;
    LoadBase();
    const Vector3 at = target->GetTransform().Position();
    const Vector3 moved = at - scannedAt_;
    const Vector3 radii{loadRadius, unloadRadius, farRadius};
    // The move is measured from the last scan and not from the last frame, so slow driving adds
    // up: at one metre per frame, the fourth frame scans again. Changed radii or a new target
    // force a scan too.
    if (!all && !moreToDo_ && Loading() == 0 && target == scannedFor_ && radii == scannedRadii_ &&
        moved.x * moved.x + moved.z * moved.z < kRescanMetres * kRescanMetres)
        return;
    scannedAt_ = at;
    scannedRadii_ = radii;
    scannedFor_ = target;
    // Each branch below that puts work off sets this again, which keeps the next frames scanning.
    moreToDo_ = false;
    // Full loads and unloads, nearest first: what the car is about to reach comes before what
    // it left behind.
    queue_.clear();
    for (size_t i = 0; i < cells_.size(); ++i) {
        const float d = index_.cells[i].DistanceTo(at.x, at.z);
        // Stored before the broken check, because the far pass needs the distance of every cell,
        // including those whose full version failed.
        distance_[i] = d;
        const Live& c = cells_[i];
        if (c.brokenFull)
            continue;
        const bool full = Wanted(i, d) == Shown::Full;
        // A load under way counts as having the cell, so it is not asked for twice.
        if (full != (c.full || c.loadingFull))
            queue_.push_back({d, uint32_t(i)});
    }
    // Pairs sort by distance and then by cell number, which makes the order of ties repeatable.
    std::sort(queue_.begin(), queue_.end());
    for (size_t q = 0; q < queue_.size(); ++q) {
        const uint32_t i = queue_[q].second;
        Live& c = cells_[i];
        if (c.loadingFull) {
            Cancel(c.loadingFull, loadingFull_);  // not wanted any more: costs nothing
        } else if (c.full && FarWanted(i) && !c.far) {
            moreToDo_ = true;  // it goes once its far version is up, so no hole opens
        } else if (fullBudget > 0 && c.full) {
            UnloadFull(i);
            --fullBudget;
        } else if (fullBudget > 0 && (all || loadingFull_ < loadsPerFrame)) {
            LoadFull(i);
            --fullBudget;
        } else {
            moreToDo_ = true;
        }
    }
    // Far versions: up where a cell wants one, waits for its full load or is about to go down to
    // it; down once the full version is in.
    for (size_t i = 0; i < cells_.size(); ++i) {
        // This pass comes second because FarWanted depends on the full versions just started,
        // cancelled or dropped.
        Live& c = cells_[i];
        const bool farWanted = FarWanted(i);
        if (farWanted == (c.far || c.loadingFar))
            continue;
        if (!farWanted && c.loadingFar) {
            // The cap on loads in flight holds back only new loads, while an empty budget holds
            // back unloads too.
            Cancel(c.loadingFar, loadingFar_);
        } else if (farBudget <= 0 || (farWanted && !all && loadingFar_ >= farLoadsPerFrame)) {
            moreToDo_ = true;
        } else if (farWanted) {
            LoadFar(i);
            --farBudget;
        } else {
            UnloadFar(i);
            --farBudget;
        }
    }
}

// Relies on the distances of the latest scan. A broken far version is never wanted, so a full cell
// moving out of range does not wait for it in vain.
bool WorldStreamer::FarWanted(size_t cell) const {
    const Live& c = cells_[cell];
    const Shown want = Wanted(cell, distance_[cell]);
    // (While settling, a full version asked for comes in before the call returns.)
    return want != Shown::None && !index_.cells[cell].far.empty() && !c.brokenFar &&
           (want == Shown::Far || (!c.full && !(settling_ && c.loadingFull)));
}

void WorldStreamer::LoadBase() {
    if (baseTried_ || index_.base.empty())
        return;
    // Marked before loading, so a base that fails is not tried again on every step.
    baseTried_ = true;
    base_ = LoadFile("World base", index_.base);
}

Scene* WorldStreamer::LoadFile(const std::string& name, const std::string& file) {
    SceneManager& scenes = GetSceneObject().GetEngine().Scenes();
    Scene& scene = scenes.AddScene(name);
    if (auto error = SceneFile::Load(file, scene)) {
        Log::Error("[world] cell \"" + name + "\" does not load: " + error->ToString());
        // The scene was added before the load could fail, so it has to be closed again here.
        scenes.Unload(scene);
        ++stats_.failed;
        return nullptr;
    }
    return &scene;
}

// Fills the shared walk_ list, so a later call overwrites the result. An object's place in it is
// how saved poses find their object again.
void WorldStreamer::Walk(Scene& scene) {
    walk_.clear();
    for (size_t r = 0; r < scene.RootCount(); ++r)
        walk_.push_back(&scene.Root(r));
    // Breadth-first over a growing list: the same file always gives the same order.
    for (size_t i = 0; i < walk_.size(); ++i) {
        // The loop goes by index because push_back may move the list's storage, which would break
        // iterators; this reference is to the object itself and survives that.
        SceneObject& o = *walk_[i];
        for (size_t c = 0; c < o.ChildCount(); ++c)
            walk_.push_back(&o.Child(c));
    }
}

WorldStreamer::Pose WorldStreamer::PoseOf(const SceneObject& o) {
    Pose p;
    p.active = o.ActiveSelf();
    const RigidBody* body = o.GetComponent<RigidBody>();
    // An object without a body counts as not kinematic.
    p.kinematic = body && body->IsKinematic();
    p.position = o.GetTransform().Position();
    p.rotation = o.GetTransform().Rotation();
    return p;
}

// The callbacks capture the streamer and a cell number, so an operation must be cancelled before
// either goes away. A job read earlier gets an empty read function and goes straight to building.
std::shared_ptr<AsyncOperation> WorldStreamer::Ask(const std::string& name,
                                                   std::shared_ptr<Job> job, size_t cell,
                                                   bool far) {
    SceneManager& scenes = GetSceneObject().GetEngine().Scenes();
    Function<void()> read;
    if (!job->counted)
        read = [job] { job->load.Read(job->path, job->roots); };
    return scenes.AddSceneAsync(name, std::move(read),
                                [this, job, cell, far](Scene& scene, bool whole) {
                                    return Build(job, cell, far, scene, whole);
                                });
}

// Called again for each slice until it reports Done or Failed. The cell's counters and pointers
// change only on that last call.
SceneManager::BuildStep WorldStreamer::Build(const std::shared_ptr<Job>& kept, size_t cell,
                                             bool far, Scene& scene, bool whole) {
    Live& c = cells_[cell];
    Job& job = *kept;
    const auto start = std::chrono::steady_clock::now();
    // At least one object is built per slice, so a setting of 0 still makes progress; a forced
    // finish lifts the limit.
    const SceneLoad::Progress progress =
        job.load.Build(scene, whole ? INT_MAX : std::max(buildObjectsPerFrame, 1));
    // Runs on a job's first slice only, so a cached far version built again does not count its
    // reading twice.
    if (!job.counted) {
        job.counted = true;
        stats_.readsOnMainThread += job.load.ReadOnMainThread();
        if (!far)
            stats_.fullReadSeconds += job.load.ReadSeconds();
    }
    if (!far) {
        const double seconds = Since(start);
        c.buildSeconds += seconds;
        stats_.fullLoadSeconds += seconds;
        stats_.worstSliceSeconds = std::max(stats_.worstSliceSeconds, seconds);
    }
    if (progress == SceneLoad::Progress::More)
        return SceneManager::BuildStep::More;
    moreToDo_ = true;  // what waited for this load (a far version to take down) may go now
    if (far) {
        c.loadingFar.reset();
        --loadingFar_;
    } else {
        c.loadingFull.reset();
        --loadingFull_;
    }
    // The broken mark keeps Step from asking for the same failing file on each scan.
    if (progress == SceneLoad::Progress::Failed) {
        const std::string name = index_.cells[cell].name + (far ? " (far)" : "");
        Log::Error("[world] cell \"" + name + "\" does not load: " + job.load.Error()->ToString());
        (far ? c.brokenFar : c.brokenFull) = true;
        ++stats_.failed;
        return SceneManager::BuildStep::Failed;
    }
    if (far) {
        c.far = &scene;
        ++stats_.farLoads;
        if (!c.full)
            c.shown = Shown::Far;
        // Holds on to the read content while the scene is up, so UnloadFar can pass it to the
        // cache.
        c.farShown = kept;
        return SceneManager::BuildStep::Done;
    }
    c.full = &scene;
    // Restore walks c.full, so that has to be set first.
    Restore(c);
    c.shown = Shown::Full;
    ++stats_.fullLoads;
    stats_.worstFullLoadSeconds = std::max(stats_.worstFullLoadSeconds, c.buildSeconds);
    return SceneManager::BuildStep::Done;
}

// The poses from the file are recorded before any saved change is applied. A crate pushed two
// metres therefore still differs from them at the next unload and is saved again, even if nobody
// touched it in between.
void WorldStreamer::Restore(Live& c) {
    Walk(*c.full);
    c.asLoaded.resize(walk_.size());
    for (size_t i = 0; i < walk_.size(); ++i)
        c.asLoaded[i] = PoseOf(*walk_[i]);
    for (const Kept& k : c.kept) {
        // The file may hold fewer objects than when the pose was saved.
        if (k.place >= walk_.size())
            continue;
        SceneObject& o = *walk_[k.place];
        const Pose& was = c.asLoaded[k.place];
        if (Differs(k.pose.position, was.position) || Differs(k.pose.rotation, was.rotation))
            o.GetTransform().SetPositionAndRotation(k.pose.position, k.pose.rotation);
        // The pose is set before the body is released, so a prop knocked loose earlier starts from
        // where it was left.
        if (RigidBody* body = o.GetComponent<RigidBody>();
            body && was.kinematic && !k.pose.kinematic)
            body->SetKinematic(false);
        if (k.pose.active != was.active)
            o.SetActive(k.pose.active);
    }
}

void WorldStreamer::LoadFull(size_t cell) {
    Live& c = cells_[cell];
    auto job = std::make_shared<Job>();
    job->path = index_.cells[cell].file;
    // Taken at request time, so a later change of the content roots does not affect a read already
    // asked for.
    job->roots = Assets::Instance().Roots();
    c.buildSeconds = 0;
    c.loadingFull = Ask(index_.cells[cell].name, std::move(job), cell, false);
    ++loadingFull_;
}

void WorldStreamer::UnloadFull(size_t cell) {
    Live& c = cells_[cell];
    // The walk must come before the scene is dropped, since it reads the live objects.
    Walk(*c.full);
    // The comparison is against the file's poses, so the new list is complete by itself and
    // replaces the old one.
    c.kept.clear();
    // Objects may have been added or removed since loading; the shorter length keeps both lists in
    // range.
    const size_t n = std::min(walk_.size(), c.asLoaded.size());
    for (size_t i = 0; i < n; ++i) {
        const Pose now = PoseOf(*walk_[i]);
        const Pose& was = c.asLoaded[i];
        if (now.active != was.active || now.kinematic != was.kinematic ||
            Differs(now.position, was.position) || Differs(now.rotation, was.rotation))
            c.kept.push_back({uint32_t(i), now});
    }
    DropScene(c.full);
    ++stats_.fullUnloads;
    c.shown = c.far ? Shown::Far : Shown::None;
}

void WorldStreamer::LoadFar(size_t cell) {
    Live& c = cells_[cell];
    // Moving the job out empties the cache slot, so its bytes come off the total until the version
    // is kept again.
    std::shared_ptr<Job> job = std::move(c.farKept);
    if (job) {
        stats_.farCacheBytesUsed -= job->load.ApproximateBytes();
        ++stats_.farCacheHits;
    } else {
        job = std::make_shared<Job>();
        job->path = index_.cells[cell].far;
        job->roots = Assets::Instance().Roots();
    }
    c.loadingFar = Ask(index_.cells[cell].name + " (far)", std::move(job), cell, true);
    ++loadingFar_;
}

void WorldStreamer::Keep(size_t cell, std::shared_ptr<Job> job) {
    const size_t bytes = job->load.ApproximateBytes();
    // One version may take at most a sixteenth of the cache: with 64 MB, anything above 4 MB is
    // let go, so a single big cell can't push out many small ones.
    if (bytes > farCacheBytes / 16)
        return;
    // Room is made by letting go of the versions kept longest unused.
    while (stats_.farCacheBytesUsed + bytes > farCacheBytes) {
        Live* oldest = nullptr;
        for (Live& c : cells_) {
            // A lower stamp means kept earlier; cells without a cached version are passed over.
            if (c.farKept && (!oldest || c.farUsed < oldest->farUsed))
                oldest = &c;
        }
        if (!oldest)
            return;
        stats_.farCacheBytesUsed -= oldest->farKept->load.ApproximateBytes();
        oldest->farKept.reset();
    }
    stats_.farCacheBytesUsed += bytes;
    cells_[cell].farKept = std::move(job);
    // The counter only grows, so it orders the versions without needing a clock.
    cells_[cell].farUsed = ++uses_;
}

void WorldStreamer::UnloadFar(size_t cell) {
    Live& c = cells_[cell];
    DropScene(c.far);
    ++stats_.farUnloads;
    if (c.farShown)
        Keep(cell, std::move(c.farShown));
    // With the full version in, the cell goes on showing that.
    if (!c.full)
        c.shown = Shown::None;
}

// Takes the pointer by reference and clears it, so a repeated call does nothing.
void WorldStreamer::DropScene(Scene*& scene) {
    if (!scene)
        return;
    SceneManager& scenes = GetSceneObject().GetEngine().Scenes();
    // Unload only what is still open (an engine shutting down may have taken it already).
    for (size_t i = 0; i < scenes.LoadedCount(); ++i) {
        // Compares addresses only, because the scene behind the pointer may be gone already.
        if (&scenes.LoadedAt(i) == scene) {
            scenes.Unload(*scene);
            break;
        }
    }
    scene = nullptr;
}

void WorldStreamer::OnDestroy() {
    for (Live& c : cells_) {
        // Loads are cancelled first, as their callbacks hold a pointer to this component.
        Cancel(c.loadingFull, loadingFull_);
        Cancel(c.loadingFar, loadingFar_);
        DropScene(c.full);
        DropScene(c.far);
    }
    DropScene(base_);
}

}  // namespace Platform
