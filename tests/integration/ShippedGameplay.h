// ShippedGameplay: the shipped gameplay scene in-process, loaded by name as the game loads it
// (so the menu's Home reloads it), with the open world registered for the loading button, and
// played through the UI's pointer path: a press is a tap at the button's place on the screen.
// No ad controller: every ad step is skipped, as the game does without one.
#pragma once

#include <string>
#include <utility>

#include "apps/stuntdrive/ContentTypes.h"
#include "game/state/GlobalManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/scene/SceneIndex.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEventSystem.h"
#include "platform/ui/UISystem.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/DriverInputProvider.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "support/EngineFixture.h"

namespace TestSupport {

class ShippedGameplay : public EngineFixture {
protected:
    ShippedGameplay() {
        Global::GlobalManager::Reset();
        StuntDrive::RegisterContentTypes();
        std::string why;
        auto index = Platform::SceneIndex::Parse("shipped", R"({"scenes": [
            {"name": "Gameplay", "buildIndex": 1, "file": "scenes/Gameplay.json"},
            {"name": "Day Scene", "buildIndex": 2, "file": "scenes/DayScene.json"}]})",
                                                 why);
        EXPECT_TRUE(index) << why;
        if (index)
            index->RegisterWith(E().Scenes());
        EXPECT_TRUE(E().Scenes().LoadSceneNow("Gameplay", Platform::LoadSceneMode::Single));
    }
    ~ShippedGameplay() override { Global::GlobalManager::Reset(); }

    Platform::SceneObject* Find(const std::string& path) { return E().Scenes().FindObject(path); }
    bool Shown(const std::string& path) {
        Platform::SceneObject* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    // Waits (at most `seconds`) for the object to be shown; false when it never is.
    bool WaitFor(const std::string& path, double seconds = 10) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            if (Shown(path))
                return true;
            Frames(1);
        }
        return Shown(path);
    }
    // A tap on the button as a finger would give it, once it is shown; then half a second for
    // the screen's switch.
    void Tap(const std::string& path) {
        ASSERT_TRUE(WaitFor(path)) << path << " never showed";
        Platform::SceneObject* o = Find(path);
        ASSERT_NE(o->GetComponent<Platform::Button>(), nullptr) << path;
        auto* rect = o->GetComponent<Platform::RectTransform>();
        ASSERT_NE(rect, nullptr) << path;
        Platform::UISystem::Of(E()).Events().Tap(Platform::UIEventSystem::ScreenPointOf(*rect));
        Seconds(0.5);
    }
    // From a first launch (privacy screen) or the menu into the open world, the car on its
    // wheels.
    void IntoTheWorld() {
        for (int i = 0; i < 600 && !Shown("Canvas/Privacy/Accept") && !Shown("Canvas/Menu/Play");
             ++i) {
            Frames(1);
        }
        if (Shown("Canvas/Privacy/Accept"))
            Tap("Canvas/Privacy/Accept");
        for (const char* button :
             {"Canvas/Menu/Play", "Canvas/Mode/Free Ride", "Canvas/Level/Day City"}) {
            Tap(button);
        }
        ASSERT_TRUE(WaitFor("Canvas/Gameplay"));
        Seconds(3);
        ASSERT_TRUE(E().Scenes().Find("Day Scene")) << "the world never loaded";
    }

    Platform::CarController* Player() {
        return Platform::VehicleRegistry::Of(E()).ActivePlayerVehicle();
    }
    // The player's car at the pose of the object at `path`.
    void PutCarAt(const std::string& path) {
        const Platform::Transform& at = Find(path)->GetTransform();
        Player()->GetTransform().SetPositionAndRotation(at.Position(), at.Rotation());
    }
    // Mission markers whose start point is active, and those whose visible part (first child)
    // is too.
    std::pair<int, int> MarkersUp() {
        Platform::SceneObject* missions = Find("Missions");
        std::pair<int, int> up{0, 0};
        for (size_t i = 0; missions && i < missions->ChildCount(); ++i) {
            const Platform::SceneObject& point = missions->Child(i);
            up.first += point.ActiveSelf();
            up.second += point.ActiveSelf() && point.ChildCount() && point.Child(0).ActiveSelf();
        }
        return up;
    }
    void Drive(float throttle, double seconds) {
        Platform::DriverInputProvider::Of(E()).Set("test", {.throttle = throttle});
        Seconds(seconds);
        Platform::DriverInputProvider::Of(E()).Release("test");
    }
    // Every error line logged since the last call, one per line.
    std::string NewErrors() {
        std::string out;
        for (const Platform::LogEntry& e : LogCapture().TakeNew()) {
            if (e.level == Platform::LogLevel::Error)
                out += e.message + "\n";
        }
        return out;
    }
};

}  // namespace TestSupport
