#include "apps/stuntdrive/autopilot/AutopilotRoute.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include <nlohmann/json.hpp>

#include "apps/stuntdrive/autopilot/CashLedger.h"
#include "apps/stuntdrive/autopilot/LevelRoutes.h"
#include "apps/stuntdrive/autopilot/RoadGrid.h"
#include "apps/stuntdrive/autopilot/WorldLayout.h"
#include "game/flow/LevelHandler.h"
#include "game/garage/VehicleSelection.h"
#include "game/state/GlobalManager.h"
#include "game/ui/UIManager.h"
#include "game/world/Coins.h"
#include "game/world/FinishPoint.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace StuntDrive {

using namespace Platform;
using Json = nlohmann::json;
using Status = Autopilot::Status;

namespace {

constexpr float kCruise = 90;  // km/h about town
// Small ramp 1 rises northward on the spawn's avenue from z = -300: the jump's run-up starts on
// the ring road's crossing, 220 m short of it, and aims well past it, at the spawn crossing (the
// pursuit slows near its target).
Vector3 RampRunUp() {
    const WorldLayout& world = ShippedWorldLayout();
    return {world.spawn.x, 0, -world.ring};
}
Vector3 PastRamp() {
    return ShippedWorldLayout().spawn;
}

// --- finding things ---------------------------------------------------------------------------

bool Up(Engine& engine, const std::string& path) {
    SceneObject* o = engine.Scenes().FindObject(path);
    return o && o->ActiveInHierarchy();
}

bool CanPress(Engine& engine, const std::string& path) {
    SceneObject* o = engine.Scenes().FindObject(path);
    if (!o || !o->ActiveInHierarchy())
        return false;
    Button* b = o->GetComponent<Button>();
    return b && b->IsInteractable();
}

CarController* Car(Engine& engine) {
    return VehicleRegistry::Of(engine).ActivePlayerVehicle();
}

template <class T>
void FindAll(SceneObject& o, std::vector<T*>& out) {
    if (T* t = o.GetComponent<T>())
        out.push_back(t);
    for (size_t i = 0; i < o.ChildCount(); ++i)
        FindAll(o.Child(i), out);
}

template <class T>
std::vector<T*> FindAll(Engine& engine) {
    std::vector<T*> out;
    SceneManager& scenes = engine.Scenes();
    for (size_t s = 0; s < scenes.LoadedCount(); ++s) {
        Scene& scene = scenes.LoadedAt(s);
        for (size_t i = 0; i < scene.RootCount(); ++i)
            FindAll(scene.Root(i), out);
    }
    return out;
}

// Buttons on a screen of the menu flow that never lead on into the world.
bool LeadsBack(const std::string& name) {
    static const char* const kBack[] = {"Back", "Close", "Home", "Settings", "Exit", "Quit"};
    for (const char* b : kBack) {
        if (name.find(b) != std::string::npos)
            return true;
    }
    return false;
}

// The length of a way through `points` from `from`, on the ground.
float Length(const Vector3& from, const std::vector<Vector3>& points) {
    float total = 0;
    Vector3 at = from;
    for (const Vector3& p : points) {
        total += FlatDistance(at, p);
        at = p;
    }
    return total;
}

// Where a mission marker takes the car in: its visible part (the first child) stands on its
// trigger; the marker's own pose may be a little short of it.
Vector3 MarkerRing(SceneObject& marker) {
    return (marker.ChildCount() > 0 ? marker.Child(0) : marker).GetTransform().Position();
}

// The shared state of one run of the route.
struct RouteState {
    bool ui = true;              // the game has its screens (false: free drive)
    bool levelWon = false;       // the complete screen came up
    double nextPress = 0;        // real time before which the menu flow presses nothing more
    int attempts = 0;            // tries at the level
    bool declineOffers = false;  // the missions are done: a marker on the way is driven past
};

}  // namespace

// --- the route --------------------------------------------------------------------------------

namespace {

class Route {
public:
    Route(Autopilot& pilot, Engine& engine, const CashLedger& ledger, std::string dir)
        : pilot_(pilot),
          engine_(engine),
          ledger_(ledger),
          dir_(std::move(dir)),
          state_(std::make_shared<RouteState>()) {}

    void Plan() {
        Privacy();
        Screens("menu");
        EnterWorld("into the world", true);
        Picture("world");
        Mission();
        Mission();  // a second try when the first one failed
        Claim();
        EnterWorld("back to driving", false);
        FreeDriving();
        Garage();
        CollectCoins(3);
        SpeedZone();
        Jump();
        Drift();
    }

private:
    double Now() const { return engine_.GetTimeState().unscaledTime; }
    std::function<bool()> IfUi() const {
        auto s = state_;
        return [s] { return s->ui; };
    }

    // A picture of the game itself: once no full-screen ad is over it. Both tasks only when
    // `only` (if given) holds.
    void Picture(const std::string& name, std::function<bool()> only = {}) {
        pilot_.Then("no full-screen ad", 40, [this](double) {
            return engine_.App().IsPaused() ? Status::Running : Status::Done;
        });
        pilot_.OnlyIf(only);
        pilot_.Screenshot(name, (std::filesystem::path(dir_) / (name + ".png")).string());
        pilot_.OnlyIf(only);
    }

    void Privacy() {
        auto s = state_;
        Engine& e = engine_;
        pilot_.Then("accept privacy", 30, [s, &e, this](double elapsed) {
            if (Up(e, "Canvas/Menu"))
                return Status::Skipped;  // accepted at an earlier launch
            if (CanPress(e, "Canvas/Privacy/Accept"))
                return Press("Canvas/Privacy/Accept") ? Status::Done : Status::Failed;
            // Free drive: a car and no screens after the boot scene had its time.
            if (elapsed > 6 && !e.Scenes().FindObject("Canvas") && Car(e)) {
                s->ui = false;
                Log::Info("[autopilot] no screens in this build: free drive");
                return Status::Skipped;
            }
            return Status::Running;
        });
    }

    void Screens(const std::string& picture) {
        pilot_.WaitActive("Canvas/Menu", 20).OnlyIf(IfUi());
        pilot_.Wait(1.0).OnlyIf(IfUi());  // the screen's own transition
        Picture(picture, IfUi());
    }

    // Through the pilot's host, so that a recording keeps the press.
    bool Press(const std::string& path) {
        std::string error;
        if (pilot_.Host().Press(path, error))
            return true;
        Log::Warning("[autopilot] press " + path + ": " + error);
        return false;
    }

    std::vector<Vector3> ByRoad(const Vector3& to) {
        CarController* car = Car(engine_);
        if (!car)
            return {};
        return RoadRoute(car->GetSceneObject().GetTransform().Position(), to, FindRamps(engine_));
    }

    // In the world and driving: the gameplay screen is up, the open world is there and the
    // player's car with it.
    bool Driving() const {
        return Up(engine_, "Canvas/Gameplay") && engine_.Scenes().FindObject("Path guides") &&
               Car(engine_);
    }

    // The menu flow, screen by screen: Play on the menu, then on the mode and level screens the
    // first button that leads on. The complete and fail screens lead on through Next.
    void EnterWorld(const std::string& name, bool settle) {
        auto s = state_;
        pilot_.Then(name, 60, [this, s](double) {
            if (!s->ui)
                return engine_.Scenes().FindObject("Path guides") && Car(engine_) ? Status::Skipped
                                                                                  : Status::Running;
            if (Driving())
                return Status::Done;
            if (Now() < s->nextPress)
                return Status::Running;
            // The way the screens document it; other buttons of the mode and level screens only
            // when these are not there.
            for (const char* path :
                 {"Canvas/Menu/Play", "Canvas/Mode/Free Drive", "Canvas/Mode/Free Ride",
                  "Canvas/Level/Day City", "Canvas/Complete/Next", "Canvas/Fail/Next",
                  "Canvas/Reward Received/Collect"}) {
                if (CanPress(engine_, path)) {
                    s->nextPress = Now() + 0.75;
                    return Press(path) ? Status::Running : Status::Failed;
                }
            }
            for (const char* screen : {"Canvas/Mode", "Canvas/Level"}) {
                SceneObject* o = engine_.Scenes().FindObject(screen);
                if (!o || !o->ActiveInHierarchy())
                    continue;
                for (size_t i = 0; i < o->ChildCount(); ++i) {
                    SceneObject& b = o->Child(i);
                    Button* button = b.GetComponent<Button>();
                    if (!button || !b.ActiveInHierarchy() || !button->IsInteractable() ||
                        LeadsBack(b.Name()))
                        continue;
                    s->nextPress = Now() + 0.75;
                    return Press(b.Path()) ? Status::Running : Status::Failed;
                }
            }
            return Status::Running;  // loading, or a transition under way
        });
        if (settle)
            pilot_.Wait(1.5);  // the car settles on the ground
    }

    // Drives to the nearest coins on the ground until `count` have paid in the run (those picked
    // up on the way count).
    void CollectCoins(int count) {
        const CashLedger& ledger = ledger_;
        auto target = std::make_shared<Ref<SceneObject>>();
        const int before = ledger.Payments("coins");
        pilot_.Then("collect coins", 40, [this, &ledger, target, count, before](double) {
            if (ledger.Payments("coins") - before >= count)
                return Status::Done;
            CarController* car = Car(engine_);
            if (!car)
                return Status::Running;
            const Vector3 at = car->GetSceneObject().GetTransform().Position();
            if (!*target || !(*target)->ActiveInHierarchy()) {
                float best = 250;
                *target = nullptr;
                for (Coins* c : FindAll<Coins>(engine_)) {
                    SceneObject& o = c->GetSceneObject();
                    const Vector3 p = o.GetTransform().Position();
                    if (!o.ActiveInHierarchy() || p.y > 2.5f)
                        continue;  // the arcs over the ramps are for jumps
                    if (FlatDistance(p, at) < best) {
                        best = FlatDistance(p, at);
                        *target = &o;
                    }
                }
                if (!*target)
                    return Status::Failed;
            }
            pilot_.Steer((*target)->GetTransform().Position(), 45, 0);
            return Status::Running;
        });
    }

    // Path 1's guides to its marker, the mission accepted, the level driven to its finish.
    void Mission() {
        auto s = state_;
        auto notWon = [s] { return s->ui && !s->levelWon; };
        pilot_
            .DriveThrough(
                "to Missions/Start point 1",
                [this] {
                    std::vector<Vector3> route;
                    CarController* car = Car(engine_);
                    SceneObject* marker = engine_.Scenes().FindObject("Missions/Start point 1");
                    if (!car || !marker)
                        return route;
                    // Path 1's guides when the car is where they start, else by road.
                    const Vector3 at = car->GetSceneObject().GetTransform().Position();
                    SceneObject* guides = engine_.Scenes().FindObject("Path guides/Path 1");
                    if (guides && guides->ChildCount() > 0 &&
                        FlatDistance(guides->Child(0).GetTransform().Position(), at) < 120) {
                        for (size_t i = 0; i < guides->ChildCount(); ++i)
                            route.push_back(guides->Child(i).GetTransform().Position());
                    } else {
                        route = ByRoad(MarkerRing(*marker));
                    }
                    route.push_back(MarkerRing(*marker));
                    return route;
                },
                40, 0, 60, [this] { return Up(engine_, "Canvas/Mission"); })
            .OnlyIf(notWon);
        pilot_.Press("Canvas/Mission/Accept", 10).OnlyIf(notWon);
        pilot_
            .Then("level started", 10,
                  [s](double) {
                      LevelHandler* h = LevelHandler::Instance.Get();
                      if (!h || !h->CurrentLevelObject())
                          return Status::Running;
                      ++s->attempts;
                      return Status::Done;
                  })
            .OnlyIf(notWon);
        // The countdown holds the car; it hides itself at "Go".
        pilot_
            .Then("countdown", 10,
                  [this](double) {
                      return Up(engine_, "Canvas/Gameplay/Countdown") ? Status::Running
                                                                      : Status::Done;
                  })
            .OnlyIf(notWon);
        Picture("level", [s] { return s->ui && !s->levelWon && s->attempts == 1; });
        pilot_
            .DriveWaypoints(
                "drive the level", [this] { return LevelPlan(); }, 120,
                [this, s] {
                    if (Up(engine_, "Canvas/Complete"))
                        s->levelWon = true;
                    return s->levelWon || Up(engine_, "Canvas/Fail");
                })
            .OnlyIf(notWon);
        // A lost level: Next on the fail screen, back to driving for the second try.
        pilot_
            .Then("leave the failed level", 20,
                  [this](double) {
                      if (Driving())
                          return Status::Done;
                      if (CanPress(engine_, "Canvas/Fail/Next"))
                          Press("Canvas/Fail/Next");
                      return Status::Running;
                  })
            .OnlyIf([this, s] { return s->ui && !s->levelWon && Up(engine_, "Canvas/Fail"); });
    }

    // The level's waypoints, then its finish point.
    std::vector<Autopilot::Waypoint> LevelPlan() {
        std::vector<Autopilot::Waypoint> route;
        const int level = Global::GlobalManager::currentLevel;
        const std::string file = std::string(SD_CONTENT_DIR) + "/levels/LevelRoutes.json";
        std::string text, error;
        if (!ReadFileText(file, text, error))
            Log::Warning("[autopilot] " + error + "; driving to the finish");
        else if (route = LevelWaypoints(text, level, error); !error.empty())
            Log::Warning("[autopilot] " + file + ": " + error + "; driving to the finish");
        LevelHandler* h = LevelHandler::Instance.Get();
        SceneObject* live = h ? h->CurrentLevelObject() : nullptr;
        if (FinishPoint* finish = live ? live->GetComponentInChildren<FinishPoint>() : nullptr)
            route.push_back({finish->GetSceneObject().GetTransform().Position(), 40, 3});
        else
            Log::Warning("[autopilot] the level has no finish point to drive to");
        return route;
    }

    // Claim Reward when it can be pressed; without a rewarded ad, Next.
    void Claim() {
        auto s = state_;
        struct Claiming {
            double pressed = -1;  // when Claim Reward was pressed
            int payments = 0;     // the level's payments before it
            bool shown = false;   // the rewarded video came up (the game paused for it)
        };
        auto c = std::make_shared<Claiming>();
        pilot_
            .Then("claim the reward", 40,
                  [this, c](double elapsed) {
                      if (!Up(engine_, "Canvas/Complete"))
                          return c->pressed >= 0 ? Status::Done : Status::Failed;
                      if (c->pressed < 0 && elapsed > 1.0 &&
                          CanPress(engine_, "Canvas/Complete/Claim Reward")) {
                          c->pressed = elapsed;
                          c->payments = ledger_.Payments("level");
                          return Press("Canvas/Complete/Claim Reward") ? Status::Running
                                                                       : Status::Failed;
                      }
                      // Paid (the screen may stay up for Next), or no ad came: on with Next.
                      // A video that does not come up within 3 s was not there to be had.
                      c->shown = c->shown || (c->pressed >= 0 && engine_.App().IsPaused());
                      const bool paid = c->pressed >= 0 && ledger_.Payments("level") > c->payments;
                      const double since = elapsed - c->pressed;
                      const bool noAd =
                          c->pressed >= 0 ? (!c->shown && since > 3) || since > 30 : elapsed > 6;
                      if ((paid || noAd) && CanPress(engine_, "Canvas/Complete/Next")) {
                          Press("Canvas/Complete/Next");
                          return paid ? Status::Done : Status::Skipped;
                      }
                      return Status::Running;
                  })
            .OnlyIf([s] { return s->ui && s->levelWon; });
    }

    // The nearest speed zone, passed at speed along its road.
    void SpeedZone() {
        auto through = std::make_shared<std::vector<Vector3>>();
        pilot_.DriveThrough(
            "to a speed zone",
            [this, through] {
                std::vector<Vector3> route;
                CarController* car = Car(engine_);
                SceneObject* zones = engine_.Scenes().FindObject("Speed zones");
                if (!car || !zones)
                    return route;
                // The zone and side whose run-up of 120 m along the zone's road is the
                // shortest way by road from here and on to the ramp's run-up.
                const Vector3 at = car->GetSceneObject().GetTransform().Position();
                const std::vector<Ramp> ramps = FindRamps(engine_);
                float best = std::numeric_limits<float>::max();
                for (size_t i = 0; i < zones->ChildCount(); ++i) {
                    SceneObject& z = zones->Child(i);
                    if (!z.ActiveInHierarchy())
                        continue;
                    const Vector3 p = z.GetTransform().Position();
                    const Vector3 f0 = z.GetTransform().Forward();
                    for (float side : {1.0f, -1.0f}) {
                        const Vector3 f = glm::normalize(Vector3{f0.x, 0, f0.z}) * side;
                        std::vector<Vector3> way = RoadRoute(at, p - f * 120.0f, ramps);
                        if (CrossesRampWrongly(p - f * 120.0f, p + f * 40.0f, ramps))
                            continue;
                        const Vector3 exit = p + f * 40.0f;
                        const float length =
                            Length(at, way) + Length(exit, RoadRoute(exit, RampRunUp(), ramps));
                        if (length < best) {
                            best = length;
                            route = way;
                            through->assign({p, p + f * 40.0f});
                        }
                    }
                }
                return route;
            },
            kCruise, 6, 90);
        pilot_.DriveThrough(
            "through the speed zone", [through] { return *through; }, 110, 6, 25,
            [this, before = -1]() mutable {
                const int n = ledger_.Payments("speedZone");
                if (before < 0)
                    before = n;
                return n > before;
            });
    }

    // Small ramp 1 on the avenue at x = 100, taken northbound from its run-up; a second run
    // when the first did not pay.
    void Jump() {
        auto before = std::make_shared<int>(-1);
        auto paid = [this, before] { return *before >= 0 && ledger_.Payments("jump") > *before; };
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto go = [attempt, paid] { return attempt == 0 || !paid(); };
            pilot_
                .DriveThrough(
                    "to the ramp's run-up",
                    [this, before] {
                        if (*before < 0)
                            *before = ledger_.Payments("jump");
                        return ByRoad(RampRunUp());
                    },
                    kCruise, 6, 90)
                .OnlyIf(go);
            // Flat out along the avenue's centre line: aiming 40 m ahead on it pulls the car
            // onto the middle of the ramp.
            pilot_
                .Then("jump Small ramp 1", 30,
                      [this](double) {
                          CarController* car = Car(engine_);
                          if (!car)
                              return Status::Running;
                          const Vector3 at = car->GetSceneObject().GetTransform().Position();
                          if (at.z > PastRamp().z - 50)
                              return Status::Done;
                          pilot_.Steer({PastRamp().x, 0, std::min(at.z + 40, PastRamp().z)}, 140, 0);
                          return Status::Running;
                      })
                .OnlyIf(go);
        }
    }

    // Speed on a straight, then handbrake and full lock until the slide has paid.
    void Drift() {
        const CashLedger& ledger = ledger_;
        auto tries = std::make_shared<int>(0);
        auto phase = std::make_shared<int>(0);
        auto since = std::make_shared<double>(0);
        pilot_.Then("drift", 45, [this, &ledger, tries, phase, since](double elapsed) {
            if (ledger.Payments("drift") > 0)
                return Status::Done;
            CarController* car = Car(engine_);
            if (!car)
                return Status::Running;
            Transform& t = car->GetSceneObject().GetTransform();
            if (*phase == 0) {
                // Up to speed along the road the car is on.
                Vector3 f = t.Forward();
                const RoadPosition road = LocateOnRoads(t.Position());
                Vector3 ahead = t.Position() + Vector3{f.x, 0, f.z} * 60.0f;
                (road.avenue ? ahead.x : ahead.z) = road.line;
                pilot_.Steer(ahead, 75, 0);
                if (car->SpeedKmh() > 60) {
                    *phase = 1;
                    *since = elapsed;
                }
            } else if (*phase == 1) {
                pilot_.Send({0.6f, 0, 1, true, false});
                if (elapsed - *since > 1.0) {
                    *phase = 2;
                    *since = elapsed;
                }
            } else {
                pilot_.Send({0, 0.4f, 0, false, false});
                if (elapsed - *since > 3.0) {
                    *phase = 0;
                    if (++*tries >= 3)
                        return Status::Failed;
                }
            }
            return Status::Running;
        });
    }

    // From here on a mission offer on the way is turned down: it holds the car while it is up.
    void FreeDriving() {
        auto s = state_;
        pilot_.Then("free driving", 1, [s](double) {
            s->declineOffers = true;
            return Status::Done;
        });
        pilot_.beforeTask = [this, s] {
            if (s->declineOffers && CanPress(engine_, "Canvas/Mission/Close"))
                Press("Canvas/Mission/Close");
        };
    }

    // The garage from the gameplay screen: the next vehicle, a picture, back to the car the
    // player owns and on with it into the world.
    void Garage() {
        pilot_.Press("Canvas/Gameplay/Garage", 10).OnlyIf(IfUi());
        pilot_.WaitActive("Canvas/Garage", 10).OnlyIf(IfUi());
        pilot_.Wait(0.5).OnlyIf(IfUi());
        pilot_.Press("Canvas/Garage/Next", 5).OnlyIf(IfUi());
        pilot_.Wait(1.2).OnlyIf(IfUi());  // the camera slides to the next bay
        Picture("garage", IfUi());
        pilot_
            .Then("the garage camera on the car on show", 1,
                  [](double) {
                      VehicleSelection* garage = VehicleSelection::Instance.Get();
                      Camera* camera = Camera::Main();
                      if (!garage || !camera || garage->vehiclesList.empty())
                          return Status::Failed;
                      const size_t shown = size_t(std::clamp(
                          garage->activeVehicleIdx, 0, int32_t(garage->vehiclesList.size()) - 1));
                      SceneObject* car = garage->vehiclesList[shown].Vehicle.Get();
                      if (!car)
                          return Status::Failed;
                      // The camera stands a metre to the car's right (its target's offset).
                      const float off = camera->GetTransform().Position().x -
                                        (car->GetTransform().Position().x + 1.0f);
                      if (std::abs(off) <= 0.5f)
                          return Status::Done;
                      Log::Warning("[autopilot] the garage camera is " + std::to_string(off) +
                                   " m beside the car on show");
                      return Status::Failed;
                  })
            .OnlyIf(IfUi());
        pilot_.Press("Canvas/Garage/Previous", 5).OnlyIf(IfUi());
        pilot_.Wait(0.5).OnlyIf(IfUi());
        pilot_.Press("Canvas/Garage/Play", 5).OnlyIf(IfUi());
        pilot_.WaitActive("Canvas/Gameplay", 20).OnlyIf(IfUi());
    }

    Autopilot& pilot_;
    Engine& engine_;
    const CashLedger& ledger_;
    std::string dir_;
    std::shared_ptr<RouteState> state_;
};

}  // namespace

void PlanGameRoute(Autopilot& pilot, Engine& engine, const CashLedger& ledger,
                   const std::string& screenshotDir) {
    // Route lives as long as the tasks that capture it.
    auto route =
        std::make_shared<Route>(pilot, engine, ledger, screenshotDir.empty() ? "." : screenshotDir);
    std::error_code ec;
    std::filesystem::create_directories(screenshotDir.empty() ? "." : screenshotDir, ec);
    route->Plan();
    pilot.Keep(route);
}

}  // namespace StuntDrive
