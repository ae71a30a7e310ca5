// Minimap: the round map in a corner of the HUD, turned so that the car's heading is up. It
// draws the roads of the open world as bars cut to the map's circle, the mission markers that
// stand, the garage, the path guides that are live and the coins close by. A marker, the garage
// or a guide beyond the map's reach sits on its rim, in its direction, so the way there is
// always on screen.
//
// The drawing parts are children of its own object, made by the scene: "Road 1".."Road N",
// "Marker 1"..,"Guide 1"..,"Coin 1".. and one "Garage", each with an Image; the map uses as many
// of each as it has and hides the rest. The world is looked up by path (`roadsPath` and the
// others) at most once a second, in the scenes made since the last look; nothing is taken from
// the heap per frame.
//
// Relies on the active player vehicle: with none the parts are hidden.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

namespace Platform {
class Image;
class RectTransform;
class SceneObject;
}  // namespace Platform

class Minimap : public Platform::Component {
public:
    float range = 260.0f;    // metres from the car to the map's rim
    float radius = 150.0f;   // canvas units from the map's centre to its rim
    float roadWidth = 7.0f;  // canvas units, whatever the road's own width
    std::string roadsPath = "Roads";
    std::string missionsPath = "Missions";
    std::string garagePath = "Garage";
    std::string guidesPath = "Path guides";
    std::string coinsPath = "Coins";

    void Awake() override;
    void LateUpdate() override;

    static void Reflect(Platform::TypeBuilder<Minimap>& t);

    // Where a world point lies on the map (canvas units from its centre) for a car at `car`
    // heading `forward`; beyond the rim when the point is out of reach.
    Platform::Vector2 ToMap(const Platform::Vector3& car, const Platform::Vector3& forward,
                            const Platform::Vector3& point) const;

private:
    // The map's frame for one car pose: ToMap's basis, worked out once a frame.
    struct View {
        Platform::Vector2 car, forward, right;
        float scale = 1;
        Platform::Vector2 Map(const Platform::Vector3& point) const {
            const Platform::Vector2 d(point.x - car.x, point.z - car.y);
            return Platform::Vector2(d.x * right.x + d.y * right.y, d.x * forward.x + d.y * forward.y) *
                   scale;
        }
    };
    View ViewFrom(const Platform::Vector3& car, const Platform::Vector3& forward) const;

    struct Part {
        Platform::SceneObject* object = nullptr;
        Platform::Image* image = nullptr;
        Platform::RectTransform* rect = nullptr;
    };
    // A road's centre line on the ground, read from its box when its group was found (roads do
    // not move): the centre and half its length along its forward axis.
    struct Segment {
        Platform::Vector2 centre, half;
        float halfLength = 0;
    };
    // A streamed world has a group of each name in every cell loaded in full (up to about 40
    // round the car, with the unload margin; far versions name theirs apart): the map takes
    // them all.
    static constexpr size_t kGroups = 64;
    struct Groups {
        std::array<Platform::Ref<Platform::SceneObject>, kGroups> slots;
        size_t used = 0;  // the slots from here on are empty
        Platform::Ref<Platform::SceneObject>& operator[](size_t g) { return slots[g]; }
        const Platform::Ref<Platform::SceneObject>& operator[](size_t g) const { return slots[g]; }
        static constexpr size_t size() { return kGroups; }
    };
    void FindWorld();
    void ReadRoads();
    void DrawRoads(const View& view);
    // Puts the blips on the live children of `groups` (pinned to the rim when `pin`), hides the
    // unused ones; coins further than the rim are left out.
    void DrawBlips(const Groups& groups, std::vector<Part>& parts, bool pin, const View& view);
    void Place(Part& part, const Platform::Vector2& at, bool pin);
    static void Show(Part& part, bool shown);

    std::vector<Part> roads_, markers_, guides_, coins_;
    Part garage_;
    Groups roadGroups_, missionGroups_, guideGroups_, coinGroups_;
    // The segments of roadGroups_[g] are segments_[segmentsFrom_[g] .. segmentsFrom_[g + 1]),
    // all within groupReach_[g] of groupCentre_[g] (a cell's roads: a group far off is passed
    // over whole).
    std::vector<Segment> segments_;
    std::array<size_t, kGroups + 1> segmentsFrom_{};
    std::array<Platform::Vector2, kGroups> groupCentre_{};
    std::array<float, kGroups> groupReach_{};
    Platform::Ref<Platform::SceneObject> garageWorld_;
    double nextLookup_ = 0.0;
    uint64_t searchedUpTo_ = 0;  // the latest scene searched for the groups (0: none yet)
};
