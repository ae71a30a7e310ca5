// The HUD's guidance in the shipped scenes: the speedometer reads the car's speed, and the map
// shows the car's surroundings turned to its heading, with every standing marker, the garage
// and the next path guide on it (on its rim when far), and the markers gone from it in a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "integration/ShippedGameplay.h"
#include "platform/engine/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace Platform;

namespace {

class HudGuidance : public TestSupport::ShippedGameplay {
protected:
    int PartsShown(const std::string& prefix, bool shown = true) {
        SceneObject* map = Find("Canvas/Gameplay/Minimap");
        int n = 0;
        for (size_t i = 0; map && i < map->ChildCount(); ++i) {
            const SceneObject& c = map->Child(i);
            n += c.ActiveSelf() == shown && c.Name().rfind(prefix, 0) == 0;
        }
        return n;
    }
    Vector2 At(const std::string& part) {
        return Find("Canvas/Gameplay/Minimap/" + part)
            ->GetComponent<RectTransform>()
            ->AnchoredPosition();
    }
};

TEST_F(HudGuidance, TheSpeedometerAndTheMapFollowTheCar) {
    IntoTheWorld();
    auto speedShown = [&] {
        return std::string(
            Find("Canvas/Gameplay/Speedometer/Speed")->GetComponent<Text>()->GetText());
    };
    EXPECT_EQ(speedShown(), "0") << "a car standing at its spawn reads 0 km/h";
    Drive(1.0f, 3);
    const std::string shown = speedShown();
    EXPECT_NEAR(std::stof(shown), Player()->SpeedKmh(), 3.0f);
    EXPECT_GT(std::stof(shown), 20.0f);

    const int markers = int(Find("Missions")->ChildCount());
    EXPECT_EQ(PartsShown("Marker "), markers);
    EXPECT_EQ(PartsShown("Garage"), 1);
    EXPECT_GE(PartsShown("Guide "), 1) << "the next path guide is not on the map";
    EXPECT_GE(PartsShown("Road "), 1);
    // Every pinned blip stays on the face of the map.
    for (int i = 1; i <= markers; ++i)
        EXPECT_LE(glm::length(At("Marker " + std::to_string(i))), 150.0f) << i;

    // 52 m behind mission 1's marker and facing it: the marker is straight up the map, at
    // 52/260 of its radius from the centre.
    const Transform& marker = Find("Missions/Start point 1")->GetTransform();
    Player()->GetTransform().SetPositionAndRotation(marker.Position() - marker.Forward() * 52.0f,
                                                    marker.Rotation());
    Frames(1);
    int ahead = 0;
    for (int i = 1; i <= markers; ++i) {
        const Vector2 p = At("Marker " + std::to_string(i));
        ahead += std::abs(p.x) < 3 && std::abs(p.y - 144.0f * 52 / 260) < 3;
    }
    EXPECT_EQ(ahead, 1);

    // Far from the spawn the roads around come from other cells of the streamed world: the map
    // shows them too (it once drew only the first cell's); downtown it has a bar for each of the
    // two dozen pieces in reach (it once had 16).
    for (const Vector3 corner :
         {Vector3(520, 0.8f, 520), Vector3(-520, 0.8f, -520), Vector3(-25, 0.8f, -25)}) {
        Player()->GetTransform().SetPosition(corner);
        Seconds(2);
        int near = 0;  // road pieces of every loaded cell whose middle is well inside the map
        for (size_t c = 0; c < E().Scenes().LoadedCount(); ++c) {
            const SceneObject* roads = E().Scenes().LoadedAt(c).Find("Roads");
            for (size_t i = 0; roads && i < roads->ChildCount(); ++i) {
                const Vector3 d = roads->Child(i).GetTransform().Position() - corner;
                near += std::hypot(d.x, d.z) < 200.0f;
            }
        }
        ASSERT_GT(near, 1);
        EXPECT_GE(PartsShown("Road "), std::min(near, 40)) << corner.x << ", " << corner.z;
        // Exactly the pieces whose centre line comes within the map's 260 m are drawn (a metre
        // either way left open for rounding), as many as it has bars for: none is passed over
        // with the far groups.
        const Vector3 car = Player()->GetTransform().Position();
        int surely = 0, atMost = 0;
        for (size_t c = 0; c < E().Scenes().LoadedCount(); ++c) {
            const SceneObject* roads = E().Scenes().LoadedAt(c).Find("Roads");
            for (size_t i = 0; roads && i < roads->ChildCount(); ++i) {
                const Transform& road = roads->Child(i).GetTransform();
                const Vector3 half = road.Forward() * (road.LossyScale().z * 0.5f);
                const Vector2 a(road.Position().x - half.x, road.Position().z - half.z);
                const Vector2 ab(2 * half.x, 2 * half.z);
                const Vector2 p(car.x, car.z);
                const float along =
                    std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
                const float distance = glm::length(p - (a + ab * along));
                surely += distance < 259.0f;
                atMost += distance < 261.0f;
            }
        }
        const int bars = PartsShown("Road ") + PartsShown("Road ", false);
        EXPECT_GE(PartsShown("Road "), std::min(surely, bars)) << corner.x << ", " << corner.z;
        EXPECT_LE(PartsShown("Road "), std::min(atMost, bars)) << corner.x << ", " << corner.z;
    }

    PutCarAt("Missions/Start point 1");
    // In a level the markers are off the map (their start points are hidden).
    Drive(0.6f, 2.5f);
    Tap("Canvas/Mission/Accept");
    Seconds(1);
    EXPECT_EQ(PartsShown("Marker "), 0);
    EXPECT_EQ(NewErrors(), "");
}

}  // namespace
