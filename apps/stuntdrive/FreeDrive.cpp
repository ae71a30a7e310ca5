/*
 * Starts a run's content. StartGame reads the scene index and loads the entry with build index 0;
 * when no entry has that index, it hands over to StartFreeDrive, which loads the open world and
 * builds a player car and a follow camera in code.
 */
#include "apps/stuntdrive/FreeDrive.h"

#include "apps/stuntdrive/autopilot/WorldLayout.h"
#include "game/interaction/CheckTriggers.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneIndex.h"
#include "platform/vehicle/CarAssembly.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FollowCamera.h"

namespace StuntDrive {

using namespace Platform;

namespace {

constexpr const char* kWorld = "scenes/DayScene.json";

}  // namespace

bool StartFreeDrive(Engine& engine) {
    std::string error;
    // Looked up again here so that the function can also be called by itself. An index that cannot
    // be read does not stop it: the world is then tried anyway.
    if (auto index = SceneIndex::Read(SceneIndex::kPath, error)) {
        for (const SceneIndex::Entry& e : index->Entries()) {
            if (e.buildIndex == 0)
                return false;  // the boot scene starts the game
        }
    }
    // Load returns a value only on failure, so a filled `failed` is the error and an empty one
    // means success.
    if (auto failed = SceneFile::Load(kWorld, engine.Scenes().ActiveScene())) {
        Log::Error("[app] the open world cannot be loaded: " + failed->file + ": " +
                   failed->objectPath + ": " + failed->message);
        return false;
    }
    // At the spawn crossing of the world's layout, on its wheels.
    const Vector3 spawn =
        ShippedWorldLayout().spawn + Vector3(0, CarAssembly::kRideHeight + 0.2f, 0);
    CarController& car = CarAssembly::Build("Player Car", spawn);
    // Relays the car's trigger contacts, which coins, guides, zones and doors answer to.
    car.GetSceneObject().AddComponent<CheckTriggers>();
    // The body the player sees: the sports shape in red, its wheels' height under the origin.
    SceneObject& body = SceneObject::Create("Body", &car.GetSceneObject());
    // Cancels the ride height added to the car's own position: the car is built at spawn height +
    // kRideHeight + 0.2, so the body's origin begins 0.2 above the spawn point.
    body.GetTransform().SetLocalPosition({0, -CarAssembly::kRideHeight, 0});
    auto& look = body.AddComponent<MeshRenderer>();
    look.mesh = MeshFactory::Builtin("CarSports");
    auto paint = std::make_shared<Material>("Standard");
    paint->SetColor("_DiffuseColor", Color{0.85f, 0.1f, 0.08f, 1});
    look.SetSharedMaterial(paint);
    SceneObject& eye = SceneObject::Create("Main Camera");
    eye.AddComponent<Camera>().isMain = true;
    auto& follow = eye.AddComponent<FollowCamera>();
    // The target comes first, since Snap needs it to place the camera at once instead of letting
    // it travel there.
    follow.SetTarget(&car.GetSceneObject());
    follow.Snap();
    Log::Info("[app] free drive in the open world (no boot scene in the content yet)");
    return true;
}

bool StartGame(Engine& engine) {
    std::string error;
    auto index = SceneIndex::Read(SceneIndex::kPath, error);
    if (!index) {
        Log::Error("[app] the game cannot start: " + error);
        return false;
    }
    // The first entry with build index 0 settles the outcome. If that scene fails to load, the
    // start fails; free drive is not used as a fallback for a broken boot scene.
    for (const SceneIndex::Entry& e : index->Entries()) {
        if (e.buildIndex != 0)
            continue;
        if (!engine.Scenes().LoadSceneNow(e.name)) {
            Log::Error("[app] the boot scene \"" + e.name + "\" cannot be loaded");
            return false;
        }
        return true;
    }
    return StartFreeDrive(engine);
}

}  // namespace StuntDrive
