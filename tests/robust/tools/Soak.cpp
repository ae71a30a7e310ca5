// soak: a long headless run of the whole program in this process, the car driven all the time,
// its resident memory sampled every minute of game time. Built in every configuration; the soak
// that counts runs the sanitizer build, so LeakSanitizer checks every allocation at exit
// (scripts/soak).
//
//   soak GAME_SECONDS [PROGRAM OPTIONS...]
//
// With --autopilot among the options the program's autopilot plays its route through the game,
// again and again (each route is a session of the program, the data folder kept between them)
// until the game time is reached; otherwise one session is driven round the inner loop of roads
// by pure pursuit from here, the car put back on the road when it has been stuck for ten seconds.
// Frames run as fast as the machine allows, 1/60 s of game time each.
//
// Memory must stay flat: the highest live heap of the run's last tenth may be at most 5% above
// the highest of its second tenth (the first is the warm-up: caches and pools filling).
// Prints one line per ten minutes of game time and a verdict; exits 1 when memory grew, and
// with the program's own status when the run failed.
#include <malloc.h>
#include <time.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/stuntdrive/App.h"
#include "apps/stuntdrive/autopilot/Autopilot.h"
#include "apps/stuntdrive/RunObserver.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace {

namespace fs = std::filesystem;
using namespace Platform;

constexpr int64_t kFramesPerSecond = 60;
constexpr int64_t kSampleEvery = 60 * kFramesPerSecond;  // one minute of game time
constexpr double kLimitPercent = 5.0;

double WallSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The bytes the program holds on the heap right now. Under AddressSanitizer resident memory
// mostly shows the sanitizer's quarantine of freed blocks filling up (a few hundred megabytes
// over the first half hour), so the live heap is what is judged; resident memory is printed too.
double HeapMegabytes() {
#if defined(__SANITIZE_ADDRESS__)
    return double(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#else
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
#endif
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Drives the player's car round the inner loop of roads, from the spawn crossing.
class LoopDriver {
public:
    void Drive(Engine& engine) {
        CarController* car = VehicleRegistry::Of(engine).ActivePlayerVehicle();
        if (!car)
            return;
        car->usePlayerInput = false;
        Transform& t = car->GetSceneObject().GetTransform();
        const StuntDrive::CarPose pose{t.Position(), t.Forward(), car->SpeedKmh()};
        const Vector3& target = kLoop[next_];
        const float dx = target.x - pose.position.x, dz = target.z - pose.position.z;
        if (dx * dx + dz * dz < 20 * 20) {
            next_ = (next_ + 1) % std::size(kLoop);
            ++legs;
        }
        // Stuck: less than 5 m gained in ten seconds.
        const double now = engine.GetTimeState().unscaledTime;
        const Vector3 moved = pose.position - lastPlace_;
        if (glm::dot(moved, moved) > 25.0f) {
            lastPlace_ = pose.position;
            lastMove_ = now;
        }
        if (now - lastMove_ > 10.0) {
            // Off the road, on its roof or in the lake: back to the corner it was heading for.
            t.SetPositionAndRotation(kLoop[next_] + Vector3{0, 1.0f, 0}, Quaternion(1, 0, 0, 0));
            if (auto* body = car->GetComponent<RigidBody>()) {
                body->SetVelocity({0, 0, 0});
                body->SetAngularVelocity({0, 0, 0});
            }
            lastMove_ = now;
            ++resets;
        }
        StuntDrive::DriveInput in = StuntDrive::Pursue(pose, kLoop[next_], 80.0f);
        car->SetInput(DriverInput{in.throttle, in.brake, in.steer, 0, 0});
    }
    int legs = 0, resets = 0;

private:
    // Up the loop's two ramps, not into the back of the first one.
    static constexpr Vector3 kLoop[] = {
        {350, 0, -150}, {350, 0, 350}, {100, 0, 350}, {100, 0, -150}};
    size_t next_ = 0;
    Vector3 lastPlace_{0, 0, 0};
    double lastMove_ = 0;
};

class SoakObserver : public StuntDrive::RunObserver {
public:
    SoakObserver(int64_t frames, bool drive)
        : frames_(frames), drive_(drive), start_(WallSeconds()) {}

    void FrameDone(Engine& engine, int64_t) override {
        ++total;
        if (drive_)
            driver.Drive(engine);
        if (total % kSampleEvery != 0)
            return;
        const double heap = HeapMegabytes(), rss = ResidentMegabytes();
        samples.push_back(heap);
        const int64_t minutes = total / kSampleEvery;
        if (minutes % 10 == 0 || total == frames_) {
            std::printf("soak: game %lld min, wall %.1f s, heap %.2f MB, resident %.1f MB\n",
                        (long long)minutes, WallTime(), heap, rss);
            std::fflush(stdout);
        }
    }
    double WallTime() const { return WallSeconds() - start_; }

    int64_t total = 0;            // frames of every session so far
    std::vector<double> samples;  // live heap, one per minute of game time
    LoopDriver driver;

private:
    int64_t frames_;
    bool drive_;
    double start_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::atof(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: soak GAME_SECONDS [PROGRAM OPTIONS...]\n");
        return 2;
    }
    const double gameSeconds = std::atof(argv[1]);
    const int64_t frames = int64_t(gameSeconds * kFramesPerSecond + 0.5);
    std::vector<std::string> args = {"--headless", "--seed", "7"};
    bool autopilot = false, dataDir = false, shots = false;
    for (int i = 2; i < argc; ++i) {
        args.emplace_back(argv[i]);
        autopilot = autopilot || args.back() == "--autopilot";
        dataDir = dataDir || args.back() == "--data-dir";
        shots = shots || args.back() == "--screenshot-dir";
    }
    std::string folder;
    if (!dataDir) {
        std::string pattern = (fs::temp_directory_path() / "sd-soak-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("soak: no data folder");
            return 2;
        }
        folder = pattern;
        args.insert(args.end(), {"--data-dir", folder});
        // The route's pictures go with the data, not into the current folder.
        if (!shots)
            args.insert(args.end(), {"--screenshot-dir", folder + "/pictures"});
    }

    // The autopilot's route ends the run when it is done: sessions follow one another, as a
    // player comes back, with the same data folder, until the game time is reached. Without it
    // the one session is driven from here for the whole time.
    SoakObserver observer(frames, !autopilot);
    int sessions = 0, failedRoutes = 0, status = 0;
    while (observer.total < frames) {
        const int64_t before = observer.total;
        std::vector<std::string> session = args;
        session.insert(session.end(), {"--frames", std::to_string(frames - observer.total)});
        status = StuntDrive::Run(session, &observer);
        ++sessions;
        if (observer.total == before) {
            std::printf("soak: a session ran no frame (status %d)\n", status);
            status = status ? status : 1;
            break;
        }
        // A route cut short by the end of the soak is not a failure of the route.
        if (status != 0 && observer.total < frames) {
            if (!autopilot)
                break;
            ++failedRoutes;
        }
        status = 0;
        if (!autopilot)
            break;
    }
    if (!folder.empty())
        fs::remove_all(folder);
    std::printf("soak: %.0f s of game time (%lld frames) in %.1f s of wall time, ",
                double(observer.total) / kFramesPerSecond, (long long)observer.total,
                observer.WallTime());
    if (autopilot) {
        std::printf("the autopilot's route %d times (%d of them with a failed task)\n", sessions,
                    failedRoutes);
    } else {
        std::printf("driven round the loop (%d legs, %d resets)\n", observer.driver.legs,
                    observer.driver.resets);
    }
    if (status != 0) {
        std::printf("soak: the run failed with status %d\n", status);
        return status;
    }
    // A session that ended by itself (the idle quit of a game nobody plays) or a car that never
    // drove soaked nothing like what was asked.
    if (observer.total < frames) {
        std::printf("soak: the game ended after %lld of the %lld frames asked for\n",
                    (long long)observer.total, (long long)frames);
        return 1;
    }
    if (!autopilot && observer.driver.legs == 0) {
        std::printf(
            "soak: the car never drove a leg of the loop (no car in the world?); pass "
            "--autopilot, or a --script that takes the car into the world\n");
        return 1;
    }
    const auto& s = observer.samples;
    if (s.size() < 2) {
        std::printf("soak: too short to judge memory (under two minutes of game time)\n");
        return 0;
    }
    // The highest live heap of the second tenth of the run (after the warm-up) against that of
    // the last tenth: each tenth of a long run holds whole sessions, so the two compare the
    // same moments of play.
    const size_t n = s.size(), w = std::max<size_t>(1, n / 10);
    const double base = *std::max_element(s.begin() + long(std::min(w, n - w)),
                                          s.begin() + long(std::min(2 * w, n)));
    const double last = *std::max_element(s.end() - long(w), s.end());
    const double growth = (last - base) / base * 100.0;
    const bool ok = growth <= kLimitPercent;
    std::printf(
        "soak: highest heap in minutes %zu-%zu %.2f MB, in the last %zu minutes %.2f MB: %+.2f%% "
        "(limit %.0f%%): %s\n",
        std::min(w, n - w) + 1, std::min(2 * w, n), base, w, last, growth, kLimitPercent,
        ok ? "ok" : "OVER");
    return ok ? 0 : 1;
}
