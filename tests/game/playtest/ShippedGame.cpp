/*
 * Runs the whole game headless inside a test. The constructor builds the engine and its services,
 * starts the game and steps it until a first screen is up. After that, game time passes only when
 * a method steps the engine, and all stepping goes through Frames. Waits, clicks, drags and drives
 * post input or look objects up by path between those steps, and the remaining methods read state
 * without stepping. GlobalManager's state is static and shared by the process, so two live
 * instances would disturb each other.
 */
#include "ShippedGame.h"

#include <cctype>

#include "apps/stuntdrive/AutomationHost.h"
#include "apps/stuntdrive/ContentTypes.h"
#include "apps/stuntdrive/FreeDrive.h"
#include "apps/stuntdrive/GameHooks.h"
#include "game/garage/VehicleSelection.h"
#include "game/state/GlobalManager.h"
#include "platform/ads/SimulatedNetworkSetup.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/scene/SceneIndex.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ads/PointerRouter.h"
#include "platform/ui/UISystem.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/DriverInputProvider.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "support/UiPointer.h"

namespace Playtest {

using namespace Platform;

ShippedGame::ShippedGame(const Setup& setup) {
    EngineConfig config;
    config.seed = setup.seed;
    config.captureLog = true;
    config.logToStderr = false;
    engine_ = std::make_unique<Engine>(config);
    // This state does not belong to the engine, so a new engine alone would still see values left
    // by an earlier game in the process.
    Global::GlobalManager::Reset();
    StuntDrive::RegisterContentTypes();
    SceneIndex::RegisterContentScenes(engine_->Scenes());
    if (!setup.dataDir.empty())
        engine_->SetPrefs(SqlitePreferenceStore::OpenOrInMemory(setup.dataDir));
    // Written after SetPrefs so that they land in the store the game will read, and before
    // StartGame so that start-up code finds them. With a kept dataDir they overwrite stored values
    // under the same keys.
    for (const auto& [key, value] : setup.floats)
        engine_->GetPrefs().SetFloat(key, value);
    for (const auto& [key, value] : setup.ints)
        engine_->GetPrefs().SetInt(key, value);
    Ads::SimulatedNetworkSetup ads;
    ads.runSeed = setup.seed;
    ads.consentChoice = "granted";
    ads.overrides = {{"--consent-region", "other"}, {"--ads-viewer", "watch"}};
    // The test's options follow the two defaults, so a name given in both places is in the list
    // twice, with the test's value last.
    ads.overrides.insert(ads.overrides.end(), setup.adsOptions.begin(), setup.adsOptions.end());
    Ads::InstallSimulatedAdNetwork(*engine_, ads);
    PointerRouter::Of(*engine_);
    UISystem::Of(*engine_);
    TweenSystem::Of(*engine_).Reserve(256);
    DriverInputProvider::Of(*engine_);
    // On failure the engine stays alive but nothing is stepped; Problem() tells the test why.
    if (!StuntDrive::StartGame(*engine_)) {
        problem_ = "the boot scene does not load";
        return;
    }
    // At most 1200 frames, 20 seconds at 60 a second, leaving early once either screen shows.
    for (int i = 0; i < 60 * 20; ++i) {
        if (Active("Canvas/Menu/Play") || Active("Canvas/Privacy/Accept"))
            break;
        Frames(1);
    }
    if (!Active("Canvas/Menu/Play") && !Active("Canvas/Privacy/Accept"))
        problem_ = "neither the menu nor the privacy screen came up: " + State().dump();
    Seconds(1);  // the screen's fade in
}

ShippedGame::~ShippedGame() {
    // Destroyed by hand, because members go only after this body ends: the engine's teardown would
    // otherwise run after the reset and could leave state behind.
    engine_.reset();
    Global::GlobalManager::Reset();
}

void ShippedGame::Frames(int n) {
    for (int i = 0; i < n; ++i)
        engine_->Step(Engine::kHeadlessFrame);
}

bool ShippedGame::Active(const std::string& path) {
    SceneObject* o = engine_->Scenes().FindObject(path);
    return o && o->ActiveInHierarchy();
}

bool ShippedGame::WaitFor(const std::string& path, double seconds) {
    // The count truncates, so 0.01 s steps nothing and just checks once. The check after the loop
    // covers the last step's result.
    for (int i = 0; i < int(seconds * 60); ++i) {
        if (Active(path))
            return true;
        Frames(1);
    }
    return Active(path);
}

bool ShippedGame::WaitGone(const std::string& path, double seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) {
        // A path that finds no object also counts as gone, so a misspelt one returns true at once.
        if (!Active(path))
            return true;
        Frames(1);
    }
    return !Active(path);
}

bool ShippedGame::WaitForLog(const std::string& message, double seconds) {
    auto logged = [&] {
        // Searches everything captured since the start and compares whole messages, so a line
        // logged before the call ends the wait immediately.
        for (const LogEntry& e : engine_->GetLogger().Captured()) {
            if (e.message == message)
                return true;
        }
        return false;
    };
    for (int i = 0; i < int(seconds * 60); ++i) {
        if (logged())
            return true;
        Frames(1);
    }
    return logged();
}

std::string ShippedGame::Click(const std::string& path, double settle) {
    SceneObject* o = engine_->Scenes().FindObject(path);
    if (!o)
        return "no object at " + path;
    if (!o->ActiveInHierarchy())
        return path + " is not shown";
    // Found before any event is posted, so a refused click leaves the game untouched.
    const auto at = TestSupport::ClickPoint(*engine_, *o);
    if (!at)
        return path + " is covered or off screen";
    EventQueue& events = engine_->Events();
    events.Post(InputEvent::MouseMoveEvent(*at));
    events.Post(InputEvent::MouseButtonEvent(0, true));
    // Press and release fall in separate frames, so the game steps once with the button held.
    Frames(1);
    events.Post(InputEvent::MouseButtonEvent(0, false));
    Frames(1);
    Seconds(settle);
    return {};
}

void ShippedGame::Drag(const Vector2& from, const Vector2& by, int frames) {
    EventQueue& events = engine_->Events();
    events.Post(InputEvent::MouseMoveEvent(from));
    events.Post(InputEvent::MouseButtonEvent(0, true));
    Frames(1);
    // Needs frames of at least 1. A drag by (100, 0) over 4 frames has a step of (25, 0) and
    // visits +25, +50, +75 and +100.
    const Vector2 step = by / float(frames);
    for (int i = 1; i <= frames; ++i) {
        // Each position is worked out from the start, so rounding does not add up along the way;
        // the delta event carries the same movement for code that reads motion instead of
        // position.
        events.Post(InputEvent::MouseMoveEvent(from + step * float(i)));
        events.Post(InputEvent::MouseDeltaEvent(step));
        Frames(1);
    }
    events.Post(InputEvent::MouseButtonEvent(0, false));
    Frames(1);
}

bool ShippedGame::MoveCarTo(const std::string& path) {
    SceneObject* o = engine_->Scenes().FindObject(path);
    CarController* car = Car();
    if (!o || !car)
        return false;
    car->Teleport(o->GetTransform().Position(), o->GetTransform().Rotation());
    return true;
}

void ShippedGame::Drive(float throttle, float steer, double seconds) {
    DriverInput in;
    in.throttle = throttle;
    in.steer = steer;
    DriverInputProvider::Of(*engine_).Set("playtest", in);
    Seconds(seconds);
    // Set and Release must use the same name, or the input would outlast the drive.
    DriverInputProvider::Of(*engine_).Release("playtest");
}

CarController* ShippedGame::Car() {
    return VehicleRegistry::Of(*engine_).ActivePlayerVehicle();
}

nlohmann::json ShippedGame::State() {
    StuntDrive::EngineAutomationHost host(*engine_);
    StuntDrive::InstallAutomationHooks(*engine_, host);
    nlohmann::json state = nlohmann::json::object();
    host.DescribeState(state);
    return state;
}

std::string ShippedGame::LevelsInWorld() {
    std::string out;
    auto& scenes = engine_->Scenes();
    for (size_t i = 0; i < scenes.LoadedCount(); ++i) {
        Scene& scene = scenes.LoadedAt(i);
        for (size_t r = 0; r < scene.RootCount(); ++r) {
            SceneObject& o = scene.Root(r);
            const std::string& name = o.Name();
            // "Level " is six characters, so name[6] is the first one after it and the size check
            // makes it exist. "Level 12" is taken, "Level Select" is not. The cast matters because
            // isdigit is undefined for negative char values.
            if (o.ActiveInHierarchy() && name.size() > 6 && name.rfind("Level ", 0) == 0 &&
                std::isdigit(static_cast<unsigned char>(name[6])))
                out += (out.empty() ? "" : ",") + o.Name();
        }
    }
    return out;
}

namespace {
// Null when the garage object or its component is absent, which the callers pass on as null.
VehicleSelection* Garage(Engine& engine) {
    SceneObject* garage = engine.Scenes().FindObject("Canvas/Garage");
    return garage ? garage->GetComponent<VehicleSelection>() : nullptr;
}
}  // namespace

SceneObject* ShippedGame::SpawnPoint() {
    VehicleSelection* selection = Garage(*engine_);
    return selection ? selection->defaultSpawnPoint.Get() : nullptr;
}

const VehicleStats* ShippedGame::GarageStats() {
    VehicleSelection* selection = Garage(*engine_);
    // Points into the component itself, so it must not be kept beyond the garage's scene.
    return selection ? &selection->characterStats : nullptr;
}

int ShippedGame::Cash() {
    return Global::GlobalManager::Cash();
}

std::string ShippedGame::ErrorLines() const {
    std::string out;
    for (const LogEntry& e : engine_->GetLogger().Captured()) {
        if (e.level == LogLevel::Error)
            out += e.message + "\n";
    }
    return out;
}

}  // namespace Playtest
