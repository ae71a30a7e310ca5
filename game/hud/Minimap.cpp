#include "game/hud/Minimap.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

using Platform::SceneObject;
using Platform::Vector2;
using Platform::Vector3;

namespace {

bool Named(std::string_view name, std::string_view prefix) {
    return name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
           name[prefix.size()] == ' ';
}

}  // namespace

void Minimap::Awake() {
    SceneObject& self = GetSceneObject();
    for (size_t i = 0; i < self.ChildCount(); ++i) {
        SceneObject& child = self.Child(i);
        Part part{&child, child.GetComponent<Platform::Image>(),
                  child.GetComponent<Platform::RectTransform>()};
        if (!part.image)
            continue;
        const std::string_view name = child.Name();
        if (Named(name, "Road"))
            roads_.push_back(part);
        else if (Named(name, "Marker"))
            markers_.push_back(part);
        else if (Named(name, "Guide"))
            guides_.push_back(part);
        else if (Named(name, "Coin"))
            coins_.push_back(part);
        else if (name == "Garage")
            garage_ = part;
    }
    // Room for the roads of every group the map can take, so finding them again takes nothing
    // from the heap.
    segments_.reserve(kGroups * 16);
}

void Minimap::FindWorld() {
    if (Platform::Time::UnscaledTime() < nextLookup_)
        return;
    nextLookup_ = Platform::Time::UnscaledTime() + 1.0f;
    Platform::SceneManager& scenes = GetSceneObject().GetEngine().Scenes();
    // The groups come with the scenes' files, and the scene list keeps the order the scenes were
    // made in: a group that went leaves its slot, and only the scenes made since the last look
    // are searched, their groups going after those that stand (as a search of every scene
    // would find them). A streamed world has hundreds of scenes. When a list is full, the
    // scenes it had no room for are searched again next time.
    const bool everything = searchedUpTo_ == 0;
    bool full = false;
    const auto gather = [&](Groups& groups, const std::string& path) {
        size_t n = 0;
        for (size_t g = 0; g < groups.size(); ++g) {
            if (everything || !groups[g].Get())
                continue;
            if (n != g)
                groups[n] = groups[g];
            ++n;
        }
        for (size_t g = n; g < groups.size(); ++g)
            groups[g] = {};
        for (size_t s = 0; s < scenes.LoadedCount(); ++s) {
            Platform::Scene& scene = scenes.LoadedAt(s);
            if (scene.Serial() <= searchedUpTo_)
                continue;
            SceneObject* group = scene.Find(path);
            if (!group)
                continue;
            if (n == groups.size()) {
                full = true;
                break;
            }
            groups[n++] = Platform::Ref<SceneObject>(group);
        }
        groups.used = n;
    };
    std::array<const SceneObject*, kGroups> roadsBefore;
    for (size_t g = 0; g < kGroups; ++g)
        roadsBefore[g] = roadGroups_[g].Get();
    gather(roadGroups_, roadsPath);
    gather(missionGroups_, missionsPath);
    gather(guideGroups_, guidesPath);
    gather(coinGroups_, coinsPath);
    searchedUpTo_ = 0;
    for (size_t s = 0; !full && s < scenes.LoadedCount(); ++s)
        searchedUpTo_ = std::max(searchedUpTo_, scenes.LoadedAt(s).Serial());
    for (size_t g = 0; g < kGroups; ++g) {
        if (roadGroups_[g].Get() != roadsBefore[g]) {
            ReadRoads();
            break;
        }
    }
    if (!garageWorld_)
        garageWorld_ = Platform::Ref<SceneObject>(scenes.FindObject(garagePath));
}

Minimap::View Minimap::ViewFrom(const Vector3& car, const Vector3& forward) const {
    Vector2 f(forward.x, forward.z);
    const float len = std::sqrt(f.x * f.x + f.y * f.y);
    f = len > 1e-4f ? f / len : Vector2(0, 1);
    return View{Vector2(car.x, car.z), f, Vector2(f.y, -f.x), radius / std::max(range, 1.0f)};
}

Vector2 Minimap::ToMap(const Vector3& car, const Vector3& forward, const Vector3& point) const {
    return ViewFrom(car, forward).Map(point);
}

void Minimap::LateUpdate() {
    FindWorld();
    Platform::CarController* car =
        Platform::VehicleRegistry::Of(GetSceneObject().GetEngine()).ActivePlayerVehicle();
    if (!car) {
        for (auto* parts : {&roads_, &markers_, &guides_, &coins_})
            for (Part& p : *parts)
                Show(p, false);
        Show(garage_, false);
        return;
    }
    const Platform::Transform& t = car->GetTransform();
    const View view = ViewFrom(t.Position(), t.Forward());
    DrawRoads(view);
    DrawBlips(missionGroups_, markers_, true, view);
    DrawBlips(guideGroups_, guides_, true, view);
    DrawBlips(coinGroups_, coins_, false, view);
    if (garage_.object) {
        if (SceneObject* g = garageWorld_.Get()) {
            Place(garage_, view.Map(g->GetTransform().Position()), true);
        } else {
            Show(garage_, false);
        }
    }
}

void Minimap::ReadRoads() {
    segments_.clear();
    for (size_t g = 0; g < kGroups; ++g) {
        segmentsFrom_[g] = segments_.size();
        SceneObject* world = roadGroups_[g].Get();
        Vector2 low(0), high(0);
        for (size_t i = 0; world && i < world->ChildCount(); ++i) {
            const Platform::Transform& road = world->Child(i).GetTransform();
            // A road is a box: its length along its own forward axis.
            const Vector3 half = road.Forward() * (road.LossyScale().z * 0.5f);
            const Vector3 centre = road.Position();
            const Segment& s =
                segments_.emplace_back(Segment{Vector2(centre.x, centre.z), Vector2(half.x, half.z),
                                               std::sqrt(half.x * half.x + half.z * half.z)});
            low = i == 0 ? s.centre : glm::min(low, s.centre);
            high = i == 0 ? s.centre : glm::max(high, s.centre);
        }
        // Every segment's centre is within the box round the centres, so within `reach` of its
        // middle; the longest half-length (and a metre for rounding) on top covers every end.
        groupCentre_[g] = (low + high) * 0.5f;
        float reach = glm::length(high - low) * 0.5f;
        float longest = 0;
        for (size_t r = segmentsFrom_[g]; r < segments_.size(); ++r)
            longest = std::max(longest, segments_[r].halfLength);
        groupReach_[g] = reach + longest + 1.0f;
    }
    segmentsFrom_[kGroups] = segments_.size();
}

void Minimap::DrawRoads(const View& view) {
    const Vector2 car = view.car;
    size_t used = 0;
    // Beyond this a road's nearest point is off the map (a metre to spare for rounding).
    const float reach = std::max(range, 1.0f) + 1.0f;
    for (size_t g = 0; g < roadGroups_.used; ++g) {
        // A group that went (its cell unloaded) takes its roads with it.
        if (!roadGroups_[g].Get())
            continue;
        // A group whose every road is out of reach: each road's own test below would pass over
        // it too.
        const float gx = groupCentre_[g].x - car.x, gz = groupCentre_[g].y - car.y;
        const float groupMost = reach + groupReach_[g];
        if (gx * gx + gz * gz > groupMost * groupMost)
            continue;
        for (size_t r = segmentsFrom_[g]; r < segmentsFrom_[g + 1] && used < roads_.size(); ++r) {
            const Segment& road = segments_[r];
            const float dx = road.centre.x - car.x, dz = road.centre.y - car.y;
            const float most = reach + road.halfLength;
            if (dx * dx + dz * dz > most * most)
                continue;
            const Vector3 centre(road.centre.x, 0, road.centre.y);
            const Vector3 half(road.half.x, 0, road.half.y);
            const Vector2 a = view.Map(centre - half);
            const Vector2 b = view.Map(centre + half);
            // The part of the centre line inside the rim: |a + s (b - a)| <= radius.
            const Vector2 d = b - a;
            const float qa = glm::dot(d, d), qb = 2.0f * glm::dot(a, d),
                        qc = glm::dot(a, a) - radius * radius;
            const float disc = qb * qb - 4.0f * qa * qc;
            if (qa < 1e-6f || disc <= 0.0f)
                continue;
            const float root = std::sqrt(disc);
            const float s0 = std::max((-qb - root) / (2.0f * qa), 0.0f);
            const float s1 = std::min((-qb + root) / (2.0f * qa), 1.0f);
            if (s1 - s0 < 1e-3f)
                continue;
            Part& part = roads_[used++];
            const Vector2 from = a + d * s0, to = a + d * s1;
            Platform::RectTransform* rect = part.rect;
            if (!rect)
                continue;
            rect->SetAnchoredPosition((from + to) * 0.5f);
            rect->SetSizeDelta(Vector2(glm::length(to - from), roadWidth));
            const float angle = glm::degrees(std::atan2(d.y, d.x));
            part.object->GetTransform().SetLocalRotation(
                Platform::Math::AngleAxis(angle, Platform::Math::Forward));
            Show(part, true);
        }
    }
    for (size_t i = used; i < roads_.size(); ++i)
        Show(roads_[i], false);
}

void Minimap::DrawBlips(const Groups& groups, std::vector<Part>& parts, bool pin,
                        const View& view) {
    size_t used = 0;
    for (size_t g = 0; g < groups.used; ++g) {
        SceneObject* group = groups[g].Get();
        for (size_t i = 0; group && i < group->ChildCount() && used < parts.size(); ++i) {
            const SceneObject& item = group->Child(i);
            if (!item.ActiveInHierarchy())
                continue;
            const Vector2 at = view.Map(item.GetTransform().Position());
            if (!pin && glm::dot(at, at) > radius * radius)
                continue;
            Place(parts[used++], at, pin);
        }
    }
    for (size_t i = used; i < parts.size(); ++i)
        Show(parts[i], false);
}

void Minimap::Place(Part& part, const Vector2& at, bool pin) {
    Vector2 p = at;
    const float len = glm::length(p);
    if (pin && len > radius)
        p *= radius / len;
    if (part.rect)
        part.rect->SetAnchoredPosition(p);
    Show(part, true);
}

void Minimap::Show(Part& part, bool shown) {
    if (part.object && part.object->ActiveSelf() != shown)
        part.object->SetActive(shown);
}

void Minimap::Reflect(Platform::TypeBuilder<Minimap>& t) {
    t.Field("range", &Minimap::range)
        .Field("radius", &Minimap::radius)
        .Field("roadWidth", &Minimap::roadWidth)
        .Field("roadsPath", &Minimap::roadsPath)
        .Field("missionsPath", &Minimap::missionsPath)
        .Field("garagePath", &Minimap::garagePath)
        .Field("guidesPath", &Minimap::guidesPath)
        .Field("coinsPath", &Minimap::coinsPath);
}
