// Whole-game figures on a real run of the program (see bench/GameHarness.h for what is run):
// CPU time per frame on one core, median and 99th percentile, of the game's own frame (the
// engine's step; the whole frame with the autopilot's work is a counter beside it); the
// process's CPU per frame over all its threads; heap allocations in the step once warm; peak
// resident memory; start-up from process start to the first frame and to an interactive menu.
// The game's targets are a median of at most 1 ms, a 99th percentile of at most 3 ms, no
// allocation in a steady warm frame (frames that load a scene or build objects are counted
// apart), the first frame within 300 ms and the menu within 500 ms; the checks hold each figure
// near what it measures on a quiet machine, far inside those, so that a change that costs
// shows.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/stuntdrive/App.h"
#include "bench/BenchReport.h"
#include "bench/GameHarness.h"
#include "game/flow/SceneLoader.h"
#include "game/state/GlobalManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/ui/Button.h"

extern char** environ;

// --- counting allocator -----------------------------------------------------------------------
// Every allocation in the process goes through these (operator new calls malloc), so the count
// covers the engine, the game, Bullet, SQLite and the standard library alike.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);

void* malloc(size_t size) {
    GameHarness::CountAllocation();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    GameHarness::CountAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    GameHarness::CountAllocation();
    return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
    GameHarness::CountAllocation();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    GameHarness::CountAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    GameHarness::CountAllocation();
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) {
    __libc_free(p);
}
}

namespace {

namespace fs = std::filesystem;

constexpr int64_t kWarmFrames = 120;
// The route ends the run; this only caps one that would not end (an hour of game time).
constexpr int64_t kMostFrames = 60 * 60 * 60;

struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "sdbench-game-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string path;
};

// The program's own log lines would interleave with the figures: send stderr away for a while.
class QuietStderr {
public:
    QuietStderr() : saved_(::dup(STDERR_FILENO)) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    ~QuietStderr() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }

private:
    int saved_;
};

// The measured run's command line (the autopilot playing), or a plain start of the program.
std::vector<std::string> Args(int64_t frames, const std::string& dataDir, bool play = true) {
    std::vector<std::string> args =
        play ? GameHarness::WholeGameArgs() : std::vector<std::string>{"--headless", "--seed", "7"};
    args.insert(args.end(), {"--frames", std::to_string(frames), "--data-dir", dataDir});
    return args;
}

// Medians over the repetitions, for the checks after the run.
std::vector<double> medianUs, p99Us, allocationsMean, allocationsMost;
std::vector<double> allocationsP99, allocatingShare;
std::vector<double> loadFrames, loadAllocationsMean, loadAllocationsMost;
std::vector<double> startupMs;
std::vector<double> processUs, peakRssMb;

double Median(std::vector<double> v) {
    return GameHarness::Percentile(std::move(v), 50);
}

// The allocation checks take the worst repetition, not the median: the first run is the one in
// a fresh process (the engine's pools and kept unit ids still empty), as a player's game is, and
// the later ones would hide what it takes from the heap.
double Worst(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void BM_Game_Frame(benchmark::State& state) {
    if (!GameHarness::PinToOneCore()) {
        state.SkipWithError("cannot pin the process to one core");
        return;
    }
    for (auto _ : state) {
        TempFolder data;
        GameHarness::FrameRecorder recorder(kWarmFrames, kMostFrames);
        int status;
        {
            QuietStderr quiet;
            status = StuntDrive::Run(Args(kMostFrames, data.path), &recorder);
        }
        recorder.Stop();
        // 1 is a route that lost a task on the way (the run itself went on to the end); the
        // figures stand, and the counter says so.
        if ((status != 0 && status != 1) || recorder.cpuSeconds.empty()) {
            state.SkipWithError("the run failed");
            return;
        }
        // SD_BENCH_FRAMES=FILE: every warm frame's step in microseconds, its allocations and
        // whether it was a load frame, one line each (for finding which frames are slow).
        if (const char* file = std::getenv("SD_BENCH_FRAMES"); file && *file) {
            if (FILE* out = std::fopen(file, "w")) {
                for (size_t i = 0; i < recorder.cpuSeconds.size(); ++i)
                    std::fprintf(out, "%zu %.2f %llu %d\n", i + kWarmFrames,
                                 recorder.cpuSeconds[i] * 1e6,
                                 (unsigned long long)recorder.allocationsPerFrame[i],
                                 recorder.loadFrame[i] ? 1 : 0);
                std::fclose(out);
            }
        }
        state.counters["route_ok"] = status == 0 ? 1 : 0;
        state.counters["frames"] = double(recorder.cpuSeconds.size());
        double total = 0;
        for (double s : recorder.cpuSeconds)
            total += s;
        const double frames = double(recorder.cpuSeconds.size());
        state.SetIterationTime(total / frames);
        const double median = GameHarness::Percentile(recorder.cpuSeconds, 50) * 1e6;
        const double p99 = GameHarness::Percentile(recorder.cpuSeconds, 99) * 1e6;
        // Steady frames must not allocate; frames that load a scene or copy a level allocate
        // by nature, and are counted apart (no limit).
        std::vector<double> steady;
        steady.reserve(recorder.allocationsPerFrame.size());
        double steadySum = 0, steadyMost = 0, allocating = 0;
        double loads = 0, loadSum = 0, loadMost = 0;
        for (size_t i = 0; i < recorder.allocationsPerFrame.size(); ++i) {
            const double a = double(recorder.allocationsPerFrame[i]);
            if (recorder.loadFrame[i]) {
                loads += 1;
                loadSum += a;
                loadMost = std::max(loadMost, a);
                continue;
            }
            steady.push_back(a);
            steadySum += a;
            steadyMost = std::max(steadyMost, a);
            allocating += a > 0 ? 1 : 0;
        }
        const double steadyFrames = double(steady.size() ? steady.size() : 1);
        const double steadyP99 = GameHarness::Percentile(steady, 99);
        medianUs.push_back(median);
        p99Us.push_back(p99);
        processUs.push_back(recorder.processSeconds / frames * 1e6);
        peakRssMb.push_back(GameHarness::PeakRssMegabytes());
        allocationsMean.push_back(steadySum / steadyFrames);
        allocationsMost.push_back(steadyMost);
        allocationsP99.push_back(steadyP99);
        allocatingShare.push_back(allocating / steadyFrames * 100);
        loadFrames.push_back(loads);
        loadAllocationsMean.push_back(loads > 0 ? loadSum / loads : 0);
        loadAllocationsMost.push_back(loadMost);
        state.counters["steady_frames"] = double(steady.size());
        state.counters["allocating_frames_pct"] = allocating / steadyFrames * 100;
        state.counters["allocs_per_frame"] = steadySum / steadyFrames;
        state.counters["allocs_p99"] = steadyP99;
        state.counters["allocs_worst"] = steadyMost;
        state.counters["load_frames"] = loads;
        state.counters["load_allocs_mean"] = loads > 0 ? loadSum / loads : 0;
        state.counters["load_allocs_worst"] = loadMost;
        state.counters["whole_frame_median_us"] =
            GameHarness::Percentile(recorder.wholeFrameSeconds, 50) * 1e6;
        state.counters["whole_frame_p99_us"] =
            GameHarness::Percentile(recorder.wholeFrameSeconds, 99) * 1e6;
        state.counters["median_us"] = median;
        state.counters["p99_us"] = p99;
        state.counters["process_cpu_us"] = recorder.processSeconds / frames * 1e6;
        state.counters["peak_rss_MB"] = GameHarness::PeakRssMegabytes();
    }
}
BENCHMARK(BM_Game_Frame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);

pid_t Spawn(const std::vector<std::string>& args, int stdoutFd) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Runs this program again in a probe mode and returns the seconds from the spawn to the moment
// the probe reports (its monotonic clock on stdout), or a negative number when it failed.
// A second figure after the clock goes to `extra`.
double ProbeSeconds(const char* mode, const std::string& dataDir, double* extra = nullptr) {
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const double start = GameHarness::Seconds(CLOCK_MONOTONIC);
    pid_t child = Spawn({"/proc/self/exe", mode, dataDir}, fds[1]);
    ::close(fds[1]);
    char buf[64] = {};
    ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
    ::close(fds[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    if (child < 0 || n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    char* rest = nullptr;
    const double at = std::strtod(buf, &rest);
    if (extra)
        *extra = std::strtod(rest, nullptr);
    return at - start;
}

// Process start to the end of the first frame (the boot scene's, when the build has one).
void BM_Game_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        TempFolder data;
        const double seconds = ProbeSeconds("--startup-probe", data.path);
        if (seconds < 0) {
            state.SkipWithError("the probe failed");
            return;
        }
        state.SetIterationTime(seconds);
        startupMs.push_back(seconds * 1e3);
    }
}
BENCHMARK(BM_Game_StartupToFirstFrame)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// Process start to the frame the menu's Play button can first be pressed, for a player coming
// back (privacy accepted, ads consent answered), with the boot screen's designed wait set to 0
// and the simulated ad network answering at once. Headless frames are not paced: what the
// screens wait in game time on the way passes as fast as the frames run, and the counter
// game_ms says how much game time that was.
std::vector<double> menuMs, menuGameMs;
void BM_Game_StartupToInteractiveMenu(benchmark::State& state) {
    for (auto _ : state) {
        TempFolder data;
        {
            auto prefs = Platform::SqlitePreferenceStore::Open(data.path);
            if (prefs)
                prefs->SetInt("Privacy", Global::GlobalManager::Marker);
        }
        double gameMs = 0;
        const double seconds = ProbeSeconds("--menu-probe", data.path, &gameMs);
        if (seconds < 0) {
            state.SkipWithError("no interactive menu (is there a boot scene?)");
            return;
        }
        state.SetIterationTime(seconds);
        menuMs.push_back(seconds * 1e3);
        menuGameMs.push_back(gameMs);
    }
    if (!menuGameMs.empty())
        state.counters["game_ms"] = menuGameMs.back();
}
BENCHMARK(BM_Game_StartupToInteractiveMenu)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// The shipped program as a player starts it: exec to exit of a one-frame run, and the peak
// resident memory of a run as long as the frame benchmark's.
void BM_Game_ProgramOneFrameRun(benchmark::State& state) {
    double rss = 0;
    for (auto _ : state) {
        TempFolder data;
        std::vector<std::string> args = {SD_STUNTDRIVE_EXE};
        for (auto& a : Args(1, data.path, false))
            args.push_back(a);
        const double start = GameHarness::Seconds(CLOCK_MONOTONIC);
        pid_t child = Spawn(args, -1);
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        state.SetIterationTime(GameHarness::Seconds(CLOCK_MONOTONIC) - start);
        if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            return;
        }
    }
    TempFolder data;
    std::vector<std::string> args = {SD_STUNTDRIVE_EXE};
    for (auto& a : Args(kMostFrames, data.path))
        args.push_back(a);
    pid_t child = Spawn(args, -1);
    int status = 0;
    rusage usage{};
    if (child > 0 && ::wait4(child, &status, 0, &usage) == child)
        rss = double(usage.ru_maxrss) / 1024.0;
    state.counters["program_peak_rss_MB"] = rss;
}
BENCHMARK(BM_Game_ProgramOneFrameRun)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// Probe mode: one frame of a plain start, then the monotonic clock on stdout.
class FirstFrameProbe : public StuntDrive::RunObserver {
public:
    void FrameDone(Platform::Engine&, int64_t frame) override {
        if (frame == 0 && !reported_) {
            std::printf("%.9f\n", GameHarness::Seconds(CLOCK_MONOTONIC));
            std::fflush(stdout);
            reported_ = true;
        }
    }

private:
    bool reported_ = false;
};

// Menu probe mode: the boot screen's wait set to 0 before its first frame; at the end of the
// first frame in which "Canvas/Menu/Play" can be pressed, the clock and the game time on stdout,
// and the run ends. No menu within a minute of game time: exit 1.
class MenuProbe : public StuntDrive::RunObserver {
public:
    void Started(Platform::Engine& engine) override {
        for (size_t i = 0; i < engine.Scenes().LoadedCount(); ++i) {
            Platform::Scene& scene = engine.Scenes().LoadedAt(i);
            for (size_t r = 0; r < scene.RootCount(); ++r) {
                for (auto* loader :
                     scene.Root(r).GetComponentsInChildren<Loadings::SceneLoader>(true))
                    loader->sceneSwitchTime = 0;
            }
        }
    }
    void FrameDone(Platform::Engine& engine, int64_t frame) override {
        if (found)
            return;
        Platform::SceneObject* play = engine.Scenes().FindObject("Canvas/Menu/Play");
        auto* button = play ? play->GetComponent<Platform::Button>() : nullptr;
        if (button && play->ActiveInHierarchy() && button->IsInteractable()) {
            found = true;
            std::printf("%.9f %.1f\n", GameHarness::Seconds(CLOCK_MONOTONIC),
                        double(frame + 1) * 1000.0 / 60.0);
            std::fflush(stdout);
            engine.App().RequestQuit();
        }
    }
    bool found = false;
};

}  // namespace

int main(int argc, char** argv) {
    // No GL here or in the programs this starts: the route's screenshot steps would open the
    // software GL driver, whose shader compiles and picture writes are no part of a frame of the
    // game. Those steps then report that no picture could be taken.
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (argc == 3 && std::strcmp(argv[1], "--startup-probe") == 0) {
        FirstFrameProbe probe;
        return StuntDrive::Run(Args(1, argv[2], false), &probe);
    }
    if (argc == 3 && std::strcmp(argv[1], "--menu-probe") == 0) {
        MenuProbe probe;
        std::vector<std::string> args = Args(3600, argv[2], false);
        args.insert(args.end(), {"--consent-choice", "granted", "--ads-latency", "0"});
        const int status = StuntDrive::Run(args, &probe);
        return probe.found ? status : 1;
    }
    benchmark::Initialize(&argc, argv);
    BenchReport::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n");
    using BenchReport::Bound;
    BenchReport::Checks checks;
    const Bound none = Bound::Fixed(0, "none allowed");
    struct Figure {
        const char* what;
        const std::vector<double>* runs;
        double (*statistic)(const std::vector<double>&);
        const char* unit;
        Bound bound;
    };
    auto median = [](const std::vector<double>& v) { return Median(v); };
    // Start-ups are short, and a busy machine delays some of them by whole time slices and the
    // disk's syncs of the new preference file: the fastest of the 20 is what the program
    // costs, and the headroom is wide for the disk.
    auto fastest = [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    };
    const Figure figures[] = {
        {"frame CPU median, one core", &medianUs, median, "us", Bound::Near(10, 0.5)},
        {"frame CPU 99th percentile, one core", &p99Us, median, "us", Bound::Near(40, 1.0)},
        {"process CPU per frame, all threads (median)", &processUs, median, "us",
         Bound::Near(25, 0.3)},
        {"peak resident memory of the frame run (median)", &peakRssMb, median, "MB",
         Bound::Near(42, 0.25)},
        {"heap allocations per steady warm frame (mean, worst run)", &allocationsMean, Worst,
         "allocations", none},
        {"heap allocations in the worst steady warm frame (worst run)", &allocationsMost, Worst,
         "allocations", none},
        {"heap allocations per steady warm frame, 99th percentile (worst run)", &allocationsP99,
         Worst, "allocations", none},
        {"steady warm frames that allocate at all (worst run)", &allocatingShare, Worst, "%", none},
        {"start-up to the first frame (fastest)", &startupMs, fastest, "ms", Bound::Near(30, 1.0)},
        {"start-up to an interactive menu, no loader wait (fastest)", &menuMs, fastest, "ms",
         Bound::Near(50, 1.0)},
    };
    for (const Figure& f : figures) {
        if (f.runs->empty())
            checks.Missing(f.what, "its benchmark");
        else
            checks.AtMost(f.what, f.statistic(*f.runs), f.unit, f.bound);
    }
    if (!medianUs.empty()) {
        std::printf(
            "load frames (a scene loaded or objects made; no limit): %.0f, allocations "
            "mean %.4g, worst %.4g\n",
            Median(loadFrames), Median(loadAllocationsMean), Median(loadAllocationsMost));
    }
    benchmark::Shutdown();
    return checks.Finish();
}
