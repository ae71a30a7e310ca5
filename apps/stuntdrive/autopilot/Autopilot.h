// Autopilot: plays the game by itself, through the same AutomationHost a script uses (so a
// recorded autopilot run replays like any other). It runs a route: a list of tasks, each one
// pressing a button once it is there, waiting for something to show, driving to a point or an
// object, following a chain of path guides, or holding the controls for a while. Every task has
// a time limit: one that runs out is logged as a warning and the route goes on with the next, so
// a changed scene makes a worse run, never a hung one. A task may also answer Skipped (nothing to
// do here, such as a screen this build of the game does not have). Milestones (task ends) go into
// the report with the result, the frame, the game time and the cash at that moment.
//
// Driving is pure pursuit: steer toward the target in proportion to the heading error, slow for
// sharp turns and near the goal, and back out after being stuck for two seconds.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/stuntdrive/AutomationHost.h"
#include "platform/core/MathUtil.h"

namespace Platform {
class Engine;
class SceneObject;
}  // namespace Platform

namespace StuntDrive {

// The car as the autopilot sees it.
struct CarPose {
    Platform::Vector3 position{0, 0, 0};
    Platform::Vector3 forward{0, 0, 1};
    float speedKmh = 0;
};

// Controls that take a car at `car` toward `target` at up to `cruiseKmh`.
DriveInput Pursue(const CarPose& car, const Platform::Vector3& target, float cruiseKmh);

class Autopilot {
public:
    // TimedOut is the autopilot's own verdict on a task that ran past its limit.
    enum class Status { Running, Done, Failed, TimedOut, Skipped };
    // One task: called before every frame until it answers Done or Failed. `elapsed` is the
    // real time since the task started.
    using Task = std::function<Status(double elapsed)>;

    Autopilot(Platform::Engine& engine, AutomationHost& host);

    // Appends a task with a time limit (seconds of real time, 1/60 s per headless frame).
    Autopilot& Then(std::string name, double limit, Task task);
    // The task added last runs only if `condition` holds when its turn comes; else it is skipped.
    Autopilot& OnlyIf(std::function<bool()> condition);

    // Ready-made tasks. Press waits until the button is on screen and interactable and no
    // full-screen ad covers the game (as a player must), then presses it.
    Autopilot& Press(const std::string& path, double limit = 15);
    Autopilot& WaitActive(const std::string& path, double limit = 15);
    Autopilot& Wait(double seconds);
    // Drives to a fixed point until within `radius` metres.
    Autopilot& DriveTo(std::string name, Platform::Vector3 point, float cruiseKmh, float radius,
                       double limit);
    // Drives to the object at `path` (its world position when the task runs) until within
    // `radius`, or until the object is gone or inactive when `untilInactive` is set.
    Autopilot& DriveToObject(const std::string& path, float cruiseKmh, float radius, double limit,
                             bool untilInactive = false);
    // Follows the active guides under `group` one by one until none is left active.
    Autopilot& FollowGuides(const std::string& group, float cruiseKmh, double limit);
    // Holds these controls for `seconds`, then lets go.
    Autopilot& Hold(std::string name, DriveInput input, double seconds);
    // Drives through the points `plan` answers when the task starts (each within 8 m, the last
    // within `radius`); done early once `doneWhen` (optional) holds, and with it the last point
    // is held until it does.
    Autopilot& DriveThrough(std::string name, std::function<std::vector<Platform::Vector3>()> plan,
                            float cruiseKmh, float radius, double limit,
                            std::function<bool()> doneWhen = {});
    // The same with a speed and a radius for each point.
    struct Waypoint {
        Platform::Vector3 point{0, 0, 0};
        float cruiseKmh = 60;
        float radius = 8;
        bool boost = false;  // boost held (with the throttle) on the way to this point
    };
    Autopilot& DriveWaypoints(std::string name, std::function<std::vector<Waypoint>()> plan,
                              double limit, std::function<bool()> doneWhen = {});
    // Writes a PNG of the current frame to `path` through the host; a failure is a warning.
    Autopilot& Screenshot(std::string name, std::string path);

    // For hand-written tasks: one frame of driving toward `target` (Done within `radius`), with
    // the unsticking above (and the boost held while the throttle is, when `boost` is set); and
    // letting go of the controls.
    Status Steer(const Platform::Vector3& target, float cruiseKmh, float radius,
                 bool boost = false);
    void Release();
    // Holds `input` (sent only when it changed).
    void Send(const DriveInput& input);

    // Runs the current task; call before each frame. False once the route is over.
    bool BeforeFrame();
    bool Finished() const { return next_ >= tasks_.size(); }
    // The name of the task under way (empty once finished).
    std::string CurrentTask() const { return Finished() ? std::string() : tasks_[next_].name; }
    int Failures() const { return failures_; }
    // {"milestones": [{"task", "result", "frame", "time", "cash"}...], "failures": n,
    //  "finished": bool}
    nlohmann::json Report() const;

    // The host the tasks act through.
    AutomationHost& Host() { return host_; }
    // Keeps `owner` alive as long as the autopilot (state that the tasks share).
    void Keep(std::shared_ptr<void> owner) { kept_.push_back(std::move(owner)); }

    // The player car's pose, when there is one (tests give their own).
    std::function<std::optional<CarPose>()> carPose;
    // Runs before the task of every frame (the route answers what pops up on the way).
    std::function<void()> beforeTask;

private:
    struct Entry {
        std::string name;
        double limit;
        Task task;
        std::function<bool()> onlyIf;
    };
    Platform::SceneObject* Find(const std::string& path) const;
    void Finish(Status status);

    Platform::Engine& engine_;
    AutomationHost& host_;
    std::vector<Entry> tasks_;
    size_t next_ = 0;
    double started_ = -1;
    int failures_ = 0;
    nlohmann::json milestones_ = nlohmann::json::array();
    // Unsticking: how long the car has crawled while asked to go, and a reverse under way.
    double stuckFor_ = 0;
    double reverseUntil_ = -1;
    DriveInput last_;
    std::vector<std::shared_ptr<void>> kept_;
};

}  // namespace StuntDrive
