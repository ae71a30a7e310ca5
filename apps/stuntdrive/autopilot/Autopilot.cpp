/*
 * Plays the game by itself through a queue of named tasks, each a function that is asked frame
 * after frame whether it is done. Builder methods such as Press and DriveTo wrap their work in a
 * closure and queue it with Then. BeforeFrame runs the current task until it ends or outlasts its
 * limit, and Finish records a milestone, lets go of the controls and clears the state tasks share.
 * Driving tasks go through Steer, which gets inputs from Pursue and passes them to the host with
 * Send. Many closures hold `this`, so the autopilot must stay at its address while tasks remain.
 */
#include "apps/stuntdrive/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/state/GlobalManager.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace StuntDrive {

using namespace Platform;
using Json = nlohmann::json;

namespace {

// Exact comparison is right here: the question is whether the very same input would be sent again,
// not whether two inputs are close.
bool Same(const DriveInput& a, const DriveInput& b) {
    return a.throttle == b.throttle && a.brake == b.brake && a.steer == b.steer &&
           a.handbrake == b.handbrake && a.boost == b.boost;
}

constexpr float kFullLockDegrees = 25.0f;  // heading error that asks for full lock
constexpr float kMinTurnKmh = 14.0f;       // speed through the sharpest turns
// Seconds of crawling under throttle after which Steer backs the car out; the constant below is
// how long it then reverses.
constexpr double kStuckSeconds = 2.0;
constexpr double kReverseSeconds = 1.4;

}  // namespace

// Works in the ground plane, ignores height and keeps no state between calls. Example: a car
// facing +Z at 40 km/h, with the target 10 m ahead and 10 m to the right and a cruise speed of 60.
// The error is 45 degrees, so steer is 45 / 25, clamped to 1; the wanted speed is 60 * 0.5 = 30,
// the gap is -10 and the brake 0.5.
DriveInput Pursue(const CarPose& car, const Vector3& target, float cruiseKmh) {
    const float tx = target.x - car.position.x, tz = target.z - car.position.z;
    const float distance = std::sqrt(tx * tx + tz * tz);
    DriveInput in;
    // On top of the target there is no direction to steer by, so the inputs stay neutral.
    if (distance < 1e-3f)
        return in;
    const float fx = car.forward.x, fz = car.forward.z;
    // Signed heading error about +Y: positive when the target lies to the right (toward +X).
    const float error = std::atan2(fz * tx - fx * tz, fx * tx + fz * tz) * Math::Rad2Deg;
    in.steer = std::clamp(error / kFullLockDegrees, -1.0f, 1.0f);
    // An error of 45 degrees halves the cruise speed, and 90 or more brings it to 0; the floor
    // further down then keeps the car rolling, since it cannot turn while standing.
    float wanted = cruiseKmh * std::clamp(1.0f - std::abs(error) / 90.0f, 0.0f, 1.0f);
    // Arrive gently: about 3.6 km/h per metre still to go, never below a crawl.
    wanted = std::min(wanted, std::max(distance * 3.6f, 12.0f));
    // Applied last, so it holds against both limits above, also close to the target.
    wanted = std::max(wanted, kMinTurnKmh);
    const float gap = wanted - car.speedKmh;
    if (gap > 0) {
        // A gap of 6 km/h gives half throttle, and small gaps still get a quarter. Up to 6 km/h
        // above the wanted speed the car coasts, which keeps it from flipping between throttle and
        // brake.
        in.throttle = std::clamp(gap / 12.0f, 0.25f, 1.0f);
    } else if (gap < -6.0f) {
        in.brake = std::clamp(-gap / 20.0f, 0.0f, 1.0f);
    }
    return in;
}

// The default pose source asks for the active player vehicle on each call, so no pointer is held
// across a change of car or scene. It gives nullopt while there is no car.
Autopilot::Autopilot(Engine& engine, AutomationHost& host) : engine_(engine), host_(host) {
    carPose = [&engine]() -> std::optional<CarPose> {
        CarController* car = VehicleRegistry::Of(engine).ActivePlayerVehicle();
        if (!car)
            return std::nullopt;
        const Transform& t = car->GetSceneObject().GetTransform();
        return CarPose{t.Position(), t.Forward(), car->SpeedKmh()};
    };
}

// `limit` is in seconds of real time from the task's first turn. The last member is the condition,
// empty until OnlyIf fills it.
Autopilot& Autopilot::Then(std::string name, double limit, Task task) {
    tasks_.push_back({std::move(name), limit, std::move(task), {}});
    return *this;
}

// Belongs to the task queued last, so it has to follow that task in the chain. The condition is
// asked when the task's turn comes, not now; with an empty queue the call does nothing.
Autopilot& Autopilot::OnlyIf(std::function<bool()> condition) {
    if (!tasks_.empty())
        tasks_.back().onlyIf = std::move(condition);
    return *this;
}

SceneObject* Autopilot::Find(const std::string& path) const {
    return engine_.Scenes().FindObject(path);
}

Autopilot& Autopilot::Press(const std::string& path, double limit) {
    return Then("press " + path, limit, [this, path](double) {
        // A full-screen ad covers the game: a player cannot press through it, and the game's
        // time stands still under it, so nothing pressed now would get on.
        if (engine_.App().IsPaused())
            return Status::Running;
        // Looked up by path every time, since the object may appear or go away while the task
        // waits.
        SceneObject* o = Find(path);
        if (!o || !o->ActiveInHierarchy())
            return Status::Running;  // not on screen yet
        // A button that cannot be pressed yet is waited for until the limit. An object without a
        // Button goes to the host as it is.
        Button* b = o->GetComponent<Button>();
        if (b && !b->IsInteractable())
            return Status::Running;
        std::string error;
        if (!host_.Press(path, error)) {
            Log::Warning("[autopilot] press " + path + ": " + error);
            return Status::Failed;
        }
        return Status::Done;
    });
}

Autopilot& Autopilot::WaitActive(const std::string& path, double limit) {
    return Then("wait for " + path, limit, [this, path](double) {
        SceneObject* o = Find(path);
        return o && o->ActiveInHierarchy() ? Status::Done : Status::Running;
    });
}

// The limit lies a second past the wait, and the task reports Done before time can pass that, so
// even a very long frame does not turn it into a timeout.
Autopilot& Autopilot::Wait(double seconds) {
    return Then("wait " + NumberFormat::General(float(seconds)) + " s", seconds + 1,
                [seconds](double elapsed) {
                    return elapsed + 1e-9 >= seconds ? Status::Done : Status::Running;
                });
}

// One frame of driving toward `target`: Done within `radius` on the ground plane, otherwise inputs
// are sent and the answer is Running. stuckFor_ and reverseUntil_ carry over from call to call,
// until Finish resets them.
Autopilot::Status Autopilot::Steer(const Vector3& target, float cruiseKmh, float radius,
                                   bool boost) {
    std::optional<CarPose> car = carPose ? carPose() : std::nullopt;
    if (!car)
        return Status::Running;  // the car may not be there yet
    const float dx = target.x - car->position.x, dz = target.z - car->position.z;
    if (std::sqrt(dx * dx + dz * dz) <= radius)
        return Status::Done;
    const double now = engine_.GetTimeState().unscaledTime;
    DriveInput in;
    if (now < reverseUntil_) {
        // Backing out of whatever stopped us, wheels turned the other way.
        DriveInput ahead = Pursue(*car, target, cruiseKmh);
        in.brake = 1.0f;  // with the car stopped, brake is reverse
        in.steer = -ahead.steer;
    } else {
        DriveInput p = Pursue(*car, target, cruiseKmh);
        in = {p.throttle, p.brake, p.steer, false, boost && p.throttle > 0};
        const bool crawling = car->speedKmh < 2.0f && p.throttle > 0;
        // One frame without crawling sets the count back to 0, so only an unbroken stretch of more
        // than 2 seconds counts as stuck. This frame still sends its forward input; reversing
        // begins with the next call.
        stuckFor_ = crawling ? stuckFor_ + engine_.GetTimeState().unscaledDeltaTime : 0;
        if (stuckFor_ > kStuckSeconds) {
            stuckFor_ = 0;
            reverseUntil_ = now + kReverseSeconds;
        }
    }
    Send(in);
    return Status::Running;
}

void Autopilot::Send(const DriveInput& in) {
    // Only changes are sent, so a journal holds one line per change, not per frame.
    if (Same(in, last_))
        return;
    std::string error;
    if (!host_.Drive(in, error))
        Log::Warning("[autopilot] drive: " + error);
    // Remembered after a refusal too, so an unchanged input is not tried and warned about again on
    // every frame.
    last_ = in;
}

// Goes through Send, so it costs the host nothing when the controls are already free.
void Autopilot::Release() {
    Send(DriveInput{});
}

Autopilot& Autopilot::DriveThrough(std::string name, std::function<std::vector<Vector3>()> plan,
                                   float cruiseKmh, float radius, double limit,
                                   std::function<bool()> doneWhen) {
    // Points on the way get a radius of at least 8, so the car sweeps past them; the last keeps
    // the caller's. A radius of 3 over three points gives 8, 8, 3. Wrapping `plan` also puts off
    // calling it until DriveWaypoints has a car.
    auto points = [plan = std::move(plan), cruiseKmh, radius] {
        std::vector<Waypoint> out;
        for (const Vector3& p : plan())
            out.push_back({p, cruiseKmh, std::max(radius, 8.0f)});
        if (!out.empty())
            out.back().radius = radius;
        return out;
    };
    return DriveWaypoints(std::move(name), std::move(points), limit, std::move(doneWhen));
}

// With `doneWhen` the condition decides the end, and reaching the last point does not. Without it
// the task is done once the last point is reached.
Autopilot& Autopilot::DriveWaypoints(std::string name, std::function<std::vector<Waypoint>()> plan,
                                     double limit, std::function<bool()> doneWhen) {
    struct Progress {
        bool planned = false;
        std::vector<Waypoint> points;
        size_t next = 0;
    };
    // The closure is not mutable, so its captures are const; the shared pointer lets it change the
    // progress from frame to frame.
    auto progress = std::make_shared<Progress>();
    return Then(std::move(name), limit,
                [this, progress, plan = std::move(plan), doneWhen = std::move(doneWhen)](double) {
                    if (doneWhen && doneWhen())
                        return Status::Done;
                    if (!progress->planned) {
                        if (!carPose || !carPose())
                            return Status::Running;  // the car is not there yet
                        // Planned once, and not before there is a car, so the plan can start from
                        // where the car stands.
                        progress->points = plan();
                        progress->planned = true;
                        // An empty plan is a failure when a condition was to be met by driving,
                        // and otherwise just means nothing to do.
                        if (progress->points.empty())
                            return doneWhen ? Status::Failed : Status::Skipped;
                    }
                    // Goes on to the next point within the same frame, so points the car is
                    // already close enough to cost no time.
                    while (progress->next < progress->points.size()) {
                        const Waypoint& w = progress->points[progress->next];
                        Status s = Steer(w.point, w.cruiseKmh, w.radius, w.boost);
                        if (s != Status::Done)
                            return s;
                        ++progress->next;
                    }
                    if (doneWhen) {
                        const Waypoint& w = progress->points.back();
                        // Past the last point the car keeps heading for it with radius 0, until
                        // the condition holds or the limit runs out.
                        Steer(w.point, w.cruiseKmh, 0.0f);
                        return Status::Running;
                    }
                    return Status::Done;
                });
}

Autopilot& Autopilot::Screenshot(std::string name, std::string path) {
    return Then("screenshot " + name, 2, [this, path](double) {
        std::string error;
        if (!host_.Screenshot(path, error)) {
            // Reported as skipped, which does not raise failures_: a run without pictures still
            // counts as a good one.
            Log::Warning("[autopilot] no screenshot " + path + ": " + error);
            return Status::Skipped;
        }
        return Status::Done;
    });
}

Autopilot& Autopilot::DriveTo(std::string name, Vector3 point, float cruiseKmh, float radius,
                              double limit) {
    return Then(std::move(name), limit, [this, point, cruiseKmh, radius](double) {
        return Steer(point, cruiseKmh, radius);
    });
}

Autopilot& Autopilot::DriveToObject(const std::string& path, float cruiseKmh, float radius,
                                    double limit, bool untilInactive) {
    return Then("drive to " + path, limit, [this, path, cruiseKmh, radius, untilInactive](double) {
        SceneObject* o = Find(path);
        // With `untilInactive`, the object going away is the goal and ends the task, though coming
        // within the radius ends it too. Without it, a missing object is waited for.
        if (!o || !o->ActiveInHierarchy())
            return untilInactive ? Status::Done : Status::Running;
        return Steer(o->GetTransform().Position(), cruiseKmh, radius);
    });
}

// Heads for the first active child, in child order, and is done when none is left active. Nothing
// here switches guides off, so progress depends on the game doing that as the car passes.
Autopilot& Autopilot::FollowGuides(const std::string& group, float cruiseKmh, double limit) {
    return Then("follow " + group, limit, [this, group, cruiseKmh](double) {
        SceneObject* g = Find(group);
        if (!g)
            return Status::Failed;
        for (size_t i = 0; i < g->ChildCount(); ++i) {
            SceneObject& guide = g->Child(i);
            if (guide.ActiveInHierarchy()) {
                // Aim through the gate: a little past its centre keeps the car going straight.
                Steer(guide.GetTransform().Position(), cruiseKmh, 0.0f);
                return Status::Running;
            }
        }
        return Status::Done;
    });
}

// Send drops repeats, so the host gets the input at the start and the release at the end. As in
// Wait, the extra second keeps the limit from cutting in.
Autopilot& Autopilot::Hold(std::string name, DriveInput input, double seconds) {
    return Then(std::move(name), seconds + 1, [this, input, seconds](double elapsed) {
        if (elapsed + 1e-9 >= seconds) {
            Release();
            return Status::Done;
        }
        Send(input);
        return Status::Running;
    });
}

// Closes the current task and readies the next; it reads tasks_[next_], so next_ may move on only
// at the end. Failed and timed-out tasks raise failures_, while skipped ones leave it alone.
void Autopilot::Finish(Status status) {
    const Entry& e = tasks_[next_];
    const TimeState& t = engine_.GetTimeState();
    const char* result = status == Status::Done      ? "done"
                         : status == Status::Failed  ? "failed"
                         : status == Status::Skipped ? "skipped"
                                                     : "timed out";
    if (status == Status::Skipped) {
        Log::Info("[autopilot] " + e.name + ": skipped");
    } else if (status != Status::Done) {
        ++failures_;
        Log::Warning(std::string("[autopilot] ") + e.name + ": " + result);
    } else {
        Log::Info("[autopilot] " + e.name);
    }
    milestones_.push_back({{"task", e.name},
                           {"result", result},
                           {"frame", t.frameCount},
                           {"time", t.gameTime},
                           {"cash", Global::GlobalManager::Cash()}});
    // Let go of the controls between tasks.
    Release();
    // Cleared so that a reverse begun in one task does not run on into the next. A negative
    // started_ marks the next task as not yet begun.
    stuckFor_ = 0;
    reverseUntil_ = -1;
    ++next_;
    started_ = -1;
}

// Tasks that end at once follow each other in front of the same frame; true means that one is
// still running. beforeTask is called once per call while tasks remain, not once per task.
bool Autopilot::BeforeFrame() {
    if (beforeTask && next_ < tasks_.size())
        beforeTask();
    while (next_ < tasks_.size()) {
        const double now = engine_.GetTimeState().unscaledTime;
        Entry& e = tasks_[next_];
        if (started_ < 0) {
            started_ = now;
            if (e.onlyIf && !e.onlyIf()) {
                Finish(Status::Skipped);
                continue;
            }
        }
        const double elapsed = now - started_;
        Status s = e.task(elapsed);
        // Tested after the task has had its turn, so one that succeeds on the frame its time runs
        // out still counts as done.
        if (s == Status::Running && elapsed > e.limit)
            s = Status::TimedOut;
        if (s == Status::Running)
            return true;
        Finish(s);
    }
    return false;
}

Json Autopilot::Report() const {
    return {{"milestones", milestones_}, {"failures", failures_}, {"finished", Finished()}};
}

}  // namespace StuntDrive
