// Whole-game figures on a real run of the program (see bench/GameHarness.h for what is run):
// CPU time per frame on one core, median and 99th percentile; heap allocations per frame once
// warm; peak resident memory; start-up from process start to the first frame. Each against its
// target: median at most 1 ms, 99th percentile at most 3 ms, no allocation in a warm frame,
// first frame within 300 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/stuntdrive/App.h"
#include "bench/BenchReport.h"
#include "bench/GameHarness.h"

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
constexpr int64_t kMeasuredFrames = 1800;  // 30 s of game time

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

std::vector<std::string> Args(int64_t frames, const std::string& dataDir) {
    std::vector<std::string> args = GameHarness::WholeGameArgs();
    args.insert(args.end(), {"--frames", std::to_string(frames), "--data-dir", dataDir});
    return args;
}

// Medians over the repetitions, for the checks after the run.
std::vector<double> medianUs, p99Us, allocationsMean, allocationsMost;
std::vector<double> startupMs;

double Median(std::vector<double> v) {
    return GameHarness::Percentile(std::move(v), 50);
}

void BM_Game_Frame(benchmark::State& state) {
    if (!GameHarness::PinToOneCore()) {
        state.SkipWithError("cannot pin the process to one core");
        return;
    }
    for (auto _ : state) {
        TempFolder data;
        GameHarness::FrameRecorder recorder(kWarmFrames, kMeasuredFrames);
        int status;
        {
            QuietStderr quiet;
            status = StuntDrive::Run(Args(kWarmFrames + kMeasuredFrames, data.path), &recorder);
        }
        recorder.Stop();
        if (status != 0 || recorder.cpuSeconds.empty()) {
            state.SkipWithError("the run failed");
            return;
        }
        double total = 0;
        for (double s : recorder.cpuSeconds)
            total += s;
        const double frames = double(recorder.cpuSeconds.size());
        state.SetIterationTime(total / frames);
        const double median = GameHarness::Percentile(recorder.cpuSeconds, 50) * 1e6;
        const double p99 = GameHarness::Percentile(recorder.cpuSeconds, 99) * 1e6;
        double allocs = 0, most = 0;
        for (uint64_t a : recorder.allocationsPerFrame) {
            allocs += double(a);
            most = std::max(most, double(a));
        }
        medianUs.push_back(median);
        p99Us.push_back(p99);
        allocationsMean.push_back(allocs / frames);
        allocationsMost.push_back(most);
        state.counters["median_us"] = median;
        state.counters["p99_us"] = p99;
        state.counters["process_cpu_us"] = recorder.processSeconds / frames * 1e6;
        state.counters["allocs_per_frame"] = allocs / frames;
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

// Process start to the end of the first frame: this program re-started in probe mode reports
// the moment its first frame is done.
void BM_Game_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        TempFolder data;
        int fds[2];
        if (::pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const double start = GameHarness::Seconds(CLOCK_MONOTONIC);
        pid_t child = Spawn({"/proc/self/exe", "--startup-probe", data.path}, fds[1]);
        ::close(fds[1]);
        char buf[64] = {};
        ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (child < 0 || n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the probe failed");
            return;
        }
        const double seconds = std::strtod(buf, nullptr) - start;
        state.SetIterationTime(seconds);
        startupMs.push_back(seconds * 1e3);
    }
}
BENCHMARK(BM_Game_StartupToFirstFrame)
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
        for (auto& a : Args(1, data.path))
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
    for (auto& a : Args(kWarmFrames + kMeasuredFrames, data.path))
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

// Probe mode: one frame of the measured run, then the monotonic clock on stdout.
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

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--startup-probe") == 0) {
        FirstFrameProbe probe;
        return StuntDrive::Run(Args(1, argv[2]), &probe);
    }
    benchmark::Initialize(&argc, argv);
    BenchReport::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n");
    bool ok = true;
    if (!medianUs.empty()) {
        ok = BenchReport::Limit("frame CPU median, one core", Median(medianUs), "us", 1000) && ok;
        ok = BenchReport::Limit("frame CPU 99th percentile, one core", Median(p99Us), "us", 3000) &&
             ok;
        ok = BenchReport::Limit("heap allocations per warm frame (mean)", Median(allocationsMean),
                                "allocations", 0) &&
             ok;
        ok = BenchReport::Limit("heap allocations in the worst warm frame", Median(allocationsMost),
                                "allocations", 0) &&
             ok;
    }
    if (!startupMs.empty()) {
        ok = BenchReport::Limit("start-up to the first frame (median)", Median(startupMs), "ms",
                                300) &&
             ok;
    }
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
