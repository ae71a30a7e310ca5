#include "platform/world/WorldStreamer.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneFile.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace Platform {

namespace {

// Moves smaller than these are not worth keeping (a prop settling on its contact points).
constexpr float kMovedMetres = 0.01f;
constexpr float kTurnedDot = 0.99999f;

bool Differs(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z > kMovedMetres * kMovedMetres;
}

bool Differs(const Quaternion& a, const Quaternion& b) {
    return std::abs(glm::dot(a, b)) < kTurnedDot;
}

}  // namespace

bool WorldStreamer::Open(const std::string& path) {
    std::string error;
    auto index = CellIndex::Read(path, error);
    if (!index) {
        Log::Error("[world] " + error);
        return false;
    }
    for (size_t i = 0; i < cells_.size(); ++i) {
        DropScene(cells_[i].full);
        DropScene(cells_[i].far);
    }
    DropScene(base_);
    baseTried_ = false;
    index_ = std::move(*index);
    opened_ = true;
    settled_ = false;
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

void WorldStreamer::Start() {
    if (!opened_ && !indexPath.empty())
        Open(indexPath);
}

void WorldStreamer::Update() {
    if (!settled_)
        Settle();
    else
        Step(loadsPerFrame, farLoadsPerFrame);
}

SceneObject* WorldStreamer::Target() const {
    if (target_)
        return target_.Get();
    CarController* car = VehicleRegistry::Of(GetSceneObject().GetEngine()).ActivePlayerVehicle();
    return car ? &car->GetSceneObject() : nullptr;
}

void WorldStreamer::Settle() {
    Step(int(cells_.size()) * 2, int(cells_.size()) * 2);
}

void WorldStreamer::Reflect(TypeBuilder<WorldStreamer>& t) {
    t.Field("indexPath", &WorldStreamer::indexPath)
        .Field("loadRadius", &WorldStreamer::loadRadius)
        .Field("unloadRadius", &WorldStreamer::unloadRadius)
        .Field("farRadius", &WorldStreamer::farRadius)
        .Field("loadsPerFrame", &WorldStreamer::loadsPerFrame)
        .Field("farLoadsPerFrame", &WorldStreamer::farLoadsPerFrame);
}

WorldStreamer::Shown WorldStreamer::Wanted(size_t cell, float d) const {
    if (d < loadRadius || (cells_[cell].full && d < unloadRadius))
        return Shown::Full;
    if (d < farRadius && !index_.cells[cell].far.empty())
        return Shown::Far;
    return Shown::None;
}

void WorldStreamer::Step(int fullBudget, int farBudget) {
    SceneObject* target = Target();
    if (!target || cells_.empty())
        return;
    settled_ = true;
    LoadBase();
    const Vector3 at = target->GetTransform().Position();
    // Full loads and unloads, nearest first: what the car is about to reach comes before what
    // it left behind.
    queue_.clear();
    for (size_t i = 0; i < cells_.size(); ++i) {
        const float d = index_.cells[i].DistanceTo(at.x, at.z);
        distance_[i] = d;
        if (cells_[i].brokenFull)
            continue;
        const bool full = Wanted(i, d) == Shown::Full;
        if (full != (cells_[i].full != nullptr))
            queue_.push_back({d, uint32_t(i)});
    }
    std::sort(queue_.begin(), queue_.end());
    for (size_t q = 0; q < queue_.size() && fullBudget > 0; ++q, --fullBudget) {
        const uint32_t i = queue_[q].second;
        if (cells_[i].full)
            UnloadFull(i);
        else
            LoadFull(i);
    }
    // Far versions: up where a cell wants one or waits for its full load, down once it is in.
    for (size_t i = 0; i < cells_.size() && farBudget > 0; ++i) {
        Live& c = cells_[i];
        const Shown want = Wanted(i, distance_[i]);
        const bool farWanted =
            !c.full && want != Shown::None && !index_.cells[i].far.empty() && !c.brokenFar;
        if (farWanted && !c.far) {
            LoadFar(i);
            --farBudget;
        } else if (!farWanted && c.far) {
            UnloadFar(i);
            --farBudget;
        }
    }
}

void WorldStreamer::LoadBase() {
    if (baseTried_ || index_.base.empty())
        return;
    baseTried_ = true;
    base_ = LoadFile("World base", index_.base);
}

Scene* WorldStreamer::LoadFile(const std::string& name, const std::string& file) {
    SceneManager& scenes = GetSceneObject().GetEngine().Scenes();
    Scene& scene = scenes.AddScene(name);
    if (auto error = SceneFile::Load(file, scene)) {
        Log::Error("[world] cell \"" + name + "\" does not load: " + error->ToString());
        scenes.Unload(scene);
        ++stats_.failed;
        return nullptr;
    }
    return &scene;
}

void WorldStreamer::Walk(Scene& scene) {
    walk_.clear();
    for (size_t r = 0; r < scene.RootCount(); ++r)
        walk_.push_back(&scene.Root(r));
    // Breadth-first over a growing list: the same file always gives the same order.
    for (size_t i = 0; i < walk_.size(); ++i) {
        SceneObject& o = *walk_[i];
        for (size_t c = 0; c < o.ChildCount(); ++c)
            walk_.push_back(&o.Child(c));
    }
}

WorldStreamer::Pose WorldStreamer::PoseOf(const SceneObject& o) {
    Pose p;
    p.active = o.ActiveSelf();
    const RigidBody* body = o.GetComponent<RigidBody>();
    p.kinematic = body && body->IsKinematic();
    p.position = o.GetTransform().Position();
    p.rotation = o.GetTransform().Rotation();
    return p;
}

void WorldStreamer::LoadFull(size_t cell) {
    Live& c = cells_[cell];
    const auto start = std::chrono::steady_clock::now();
    c.full = LoadFile(index_.cells[cell].name, index_.cells[cell].file);
    if (!c.full) {
        c.brokenFull = true;
        return;
    }
    Walk(*c.full);
    c.asLoaded.resize(walk_.size());
    for (size_t i = 0; i < walk_.size(); ++i)
        c.asLoaded[i] = PoseOf(*walk_[i]);
    for (const Kept& k : c.kept) {
        if (k.place >= walk_.size())
            continue;
        SceneObject& o = *walk_[k.place];
        const Pose& was = c.asLoaded[k.place];
        if (Differs(k.pose.position, was.position) || Differs(k.pose.rotation, was.rotation))
            o.GetTransform().SetPositionAndRotation(k.pose.position, k.pose.rotation);
        if (RigidBody* body = o.GetComponent<RigidBody>();
            body && was.kinematic && !k.pose.kinematic)
            body->SetKinematic(false);
        if (k.pose.active != was.active)
            o.SetActive(k.pose.active);
    }
    c.shown = Shown::Full;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++stats_.fullLoads;
    stats_.fullLoadSeconds += seconds;
    stats_.worstFullLoadSeconds = std::max(stats_.worstFullLoadSeconds, seconds);
}

void WorldStreamer::UnloadFull(size_t cell) {
    Live& c = cells_[cell];
    Walk(*c.full);
    c.kept.clear();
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
    c.far = LoadFile(index_.cells[cell].name + " (far)", index_.cells[cell].far);
    if (!c.far) {
        c.brokenFar = true;
        return;
    }
    ++stats_.farLoads;
    if (!c.full)
        c.shown = Shown::Far;
}

void WorldStreamer::UnloadFar(size_t cell) {
    Live& c = cells_[cell];
    DropScene(c.far);
    ++stats_.farUnloads;
    if (!c.full)
        c.shown = Shown::None;
}

void WorldStreamer::DropScene(Scene*& scene) {
    if (!scene)
        return;
    SceneManager& scenes = GetSceneObject().GetEngine().Scenes();
    // Unload only what is still open (an engine shutting down may have taken it already).
    for (size_t i = 0; i < scenes.LoadedCount(); ++i) {
        if (&scenes.LoadedAt(i) == scene) {
            scenes.Unload(*scene);
            break;
        }
    }
    scene = nullptr;
}

void WorldStreamer::OnDestroy() {
    for (Live& c : cells_) {
        DropScene(c.full);
        DropScene(c.far);
    }
    DropScene(base_);
}

}  // namespace Platform
