/*
 * Connects an automation host to the game: button presses, driver input, car placement and the
 * game's part of a state dump. InstallAutomationHooks fills the host's hooks, and the describe
 * hook gathers screens, levels, pause state and vehicle through the helpers above it. The hooks
 * look up the car, the UI manager and the level handler afresh at each call, so they follow scene
 * changes. Three of them hold the engine by reference, so it must outlive the host's use of them.
 */
#include "apps/stuntdrive/GameHooks.h"

#include <algorithm>

#include "game/flow/LevelHandler.h"
#include "game/ui/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/DriverInputProvider.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace StuntDrive {

using namespace Platform;
using Json = nlohmann::json;

namespace {

// The source name script drives hold the car's controls under.
constexpr const char* kScriptSource = "script";

Json Vec(const Vector3& v) {
    return Json::array({v.x, v.y, v.z});
}

// An unset screen gives an empty name, so `currentScreen` is "" when the manager has no current
// screen and null when there is no manager.
std::string NameOf(const Game::UI::Screen& screen) {
    return screen ? screen->GetSceneObject().Name() : std::string();
}

void DescribeScreens(Json& state) {
    Game::UI::UIManager* ui = Game::UI::UIManager::Instance.Get();
    if (!ui) {
        state["currentScreen"] = nullptr;
        state["screens"] = Json::array();
        return;
    }
    state["currentScreen"] = NameOf(ui->CurrentScreen());
    Json active = Json::array();
    // Pointers to the manager's own screen references, any of which may be unset; the loop below
    // tests for that before it asks whether the screen is active.
    const Game::UI::Screen* all[] = {
        &ui->PrivacyScreen(), &ui->menuScreen,     &ui->modeScreen,
        &ui->levelScreen,     &ui->loadingScreen,  &ui->gameplayScreen,
        &ui->missionScreen,   &ui->settingScreen,  &ui->completeScreen,
        &ui->failScreen,      &ui->rewardedScreen, &ui->rewardedReceivedScreen};
    for (const Game::UI::Screen* s : all) {
        if (*s && (*s)->GetSceneObject().ActiveInHierarchy())
            active.push_back(NameOf(*s));
    }
    // The screens the manager holds no field for (the garage's, the pause panel, ...): every
    // other panel directly on its canvas.
    SceneObject& canvas = ui->GetSceneObject();
    // Only direct children count, and only those with an Image, which leaves out plain grouping
    // objects. Names already in `active` are skipped, so a screen found through its field is not
    // listed twice; two unlisted panels sharing a name also appear once.
    for (size_t i = 0; i < canvas.ChildCount(); ++i) {
        SceneObject& panel = canvas.Child(i);
        const bool listed = std::find(active.begin(), active.end(), panel.Name()) != active.end();
        if (!listed && panel.ActiveInHierarchy() && panel.GetComponent<Image>())
            active.push_back(panel.Name());
    }
    state["screens"] = active;
}

// The levels laid over the world: every live top-level object named after a level template.
Json DescribeLevels(Engine& engine) {
    Json live = Json::array();
    LevelHandler* handler = LevelHandler::Instance.Get();
    if (!handler)
        return live;
    // Levels are matched by name against the template rows, and rows without a template are passed
    // over. A level present twice is listed twice.
    auto isLevel = [handler](const std::string& name) {
        return std::any_of(
            handler->LevelsData.begin(), handler->LevelsData.end(),
            [&](const LevelsDataContainer& row) { return row.Level && row.Level->Name() == name; });
    };
    for (size_t s = 0; s < engine.Scenes().LoadedCount(); ++s) {
        const Scene& scene = engine.Scenes().LoadedAt(s);
        for (size_t r = 0; r < scene.RootCount(); ++r) {
            SceneObject& root = scene.Root(r);
            // ActiveSelf is enough here, as a root has no parent that could switch it off.
            if (root.ActiveSelf() && isLevel(root.Name()))
                live.push_back(root.Name());
        }
    }
    return live;
}

}  // namespace

void InstallAutomationHooks(Engine& engine, EngineAutomationHost& host) {
    // Goes through the button's own Press, which can refuse; the refusal is reported as a failed
    // step.
    host.pressHook = [](SceneObject& target, std::string& error) {
        Button* button = target.GetComponent<Button>();
        if (!button) {
            error = "\"" + target.Path() + "\" has no button";
            return false;
        }
        if (!button->Press()) {
            error = "the button \"" + target.Path() + "\" is not interactable";
            return false;
        }
        return true;
    };
    // Analog values pass straight through, while the two switches become full or nothing:
    // handbrake true gives 1.0, false gives 0.0.
    host.driveHook = [&engine](const DriveInput& in, std::string&) {
        DriverInput d;
        d.throttle = in.throttle;
        d.brake = in.brake;
        d.steer = in.steer;
        d.handbrake = in.handbrake ? 1.0f : 0.0f;
        d.boost = in.boost ? 1.0f : 0.0f;
        // Input equal to the default gives up the script's hold on the controls instead of holding
        // them at neutral. A throttle of 1 is set under the "script" source and stays until a
        // later call replaces or releases it.
        if (d == DriverInput{})
            DriverInputProvider::Of(engine).Release(kScriptSource);
        else
            DriverInputProvider::Of(engine).Set(kScriptSource, d);
        return true;
    };
    host.moveHook = [&engine](const Vector3& position, const Vector3& euler, std::string& error) {
        CarController* car = VehicleRegistry::Of(engine).ActivePlayerVehicle();
        if (!car) {
            error = "no player car is active";
            return false;
        }
        // Scripts give Euler angles, and Teleport takes the rotation converted from them.
        car->Teleport(position, Math::FromEuler(euler));
        return true;
    };
    host.describeHook = [&engine](Json& state) {
        DescribeScreens(state);
        state["levels"] = DescribeLevels(engine);
        // A full-screen ad (or the desktop's background) has the application paused.
        state["paused"] = engine.App().IsPaused();
        CarController* car = VehicleRegistry::Of(engine).ActivePlayerVehicle();
        // The key is written as null, not left out, so a reader can rely on `vehicle` being there.
        // It is the last part filled in, so returning early skips nothing else.
        if (!car) {
            state["vehicle"] = nullptr;
            return;
        }
        Transform& t = car->GetSceneObject().GetTransform();
        Json v;
        v["name"] = car->GetSceneObject().Name();
        v["position"] = Vec(t.Position());
        v["rotation"] = Vec(Math::ToEuler(t.Rotation()));
        v["speedKmh"] = car->SpeedKmh();
        state["vehicle"] = v;
    };
}

}  // namespace StuntDrive
