// GameHarness: the whole-game figures, measured on a real run of the program started in this
// process through StuntDrive::Run: CPU time per frame on one core (median and 99th percentile),
// heap allocations per frame once warm (steady frames apart from the frames that load or build),
// and the process's peak resident memory; and, in child
// processes, the start-up time from process start to the first frame.
//
// WholeGameArgs is the one place that says what is measured.
//
// Allocation counts come from the program that includes this harness: it replaces malloc and
// friends (see bench/game.cpp) and calls CountAllocation from them.
#pragma once

#include <execinfo.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "apps/stuntdrive/RunObserver.h"
#include "platform/engine/LoadWorker.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace GameHarness {

// The command line of the measured run, less --frames and --data-dir, which the harness adds:
// the game playing itself (its autopilot's route: privacy, menu, the open world, a mission,
// coins, a jump, a drift, a speed zone and the garage), to the end of the route.
inline std::vector<std::string> WholeGameArgs() {
    return {"--headless", "--seed", "7", "--autopilot"};
}

// Allocation counter, shared by every thread; off until a harness turns it on.
inline std::atomic<bool> counting{false};
inline std::atomic<uint64_t> allocations{0};

// Where a steady warm frame allocates: with SD_BENCH_ALLOCATION_TRACE=FILE set, every allocation
// made in the step of a warm frame (while `tracing` is on) writes its call stack to FILE (addresses
// with the symbols the dynamic table has; `addr2line -e PROGRAM` names the rest), one "--" line
// between stacks and an "== frame N" line before each frame's. A load frame (see FrameRecorder)
// keeps only its "== frame N" line and a "load frame" line: its stacks stop at its first new object
// and what came before is cut off again at the end of the step. At most kTraceStacksPerFrame
// stacks are written for one frame. `bench/tools/alloc-trace.py FILE PROGRAM` sums them up by
// call site.
inline std::atomic<bool> tracing{false};
inline int traceFd = -1;
inline thread_local bool inTrace = false;
// What the step has built so far: objects made, static colliders joined, streamed scenes asked
// for, built a slice of or dropped, and the load worker's jobs posted, started and finished (its
// reading allocates on its own thread while the frame goes on).
inline uint64_t BuiltCount() {
    return Platform::SceneObject::CreatedCount() + Platform::PhysicsWorld::StaticsBuiltCount() +
           Platform::SceneManager::StreamingWorkCount() + Platform::LoadWorker::ActivityCount();
}
inline uint64_t traceObjectsAtStep = 0;  // BuiltCount() when the step began
inline int traceStacksThisFrame = 0;
constexpr int kTraceStacksPerFrame = 2000;

inline void OpenAllocationTrace() {
    const char* file = std::getenv("SD_BENCH_ALLOCATION_TRACE");
    if (!file || !*file || traceFd >= 0)
        return;
    traceFd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The first backtrace loads the unwinder, which allocates: do it now, not in a warm frame.
    void* frames[4];
    inTrace = true;
    ::backtrace(frames, 4);
    inTrace = false;
}

inline void CountAllocation() {
    if (!counting.load(std::memory_order_relaxed))
        return;
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (traceFd >= 0 && !inTrace && tracing.load(std::memory_order_relaxed) &&
        traceStacksThisFrame < kTraceStacksPerFrame && BuiltCount() == traceObjectsAtStep) {
        inTrace = true;
        ++traceStacksThisFrame;
        void* frames[40];
        int n = ::backtrace(frames, 40);
        ::backtrace_symbols_fd(frames, n, traceFd);
        [[maybe_unused]] ssize_t w = ::write(traceFd, "--\n", 3);
        inTrace = false;
    }
}

inline double Seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Profiles of the measured part alone: with SD_BENCH_PERF_CONTROL=FIFO set, Enable and Disable
// write "enable" / "disable" to that control fifo of a `perf record --control fifo:FIFO -D -1`
// started around the benchmark, so the samples leave out loading and warming up (FrameRecorder
// profiles its warm frames).
inline void PerfControl(const char* command) {
    const char* fifo = std::getenv("SD_BENCH_PERF_CONTROL");
    if (!fifo || !*fifo)
        return;
    const int fd = ::open(fifo, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    [[maybe_unused]] ssize_t w = ::write(fd, command, std::strlen(command));
    ::close(fd);
}

// Keeps the whole process (every thread) on the processor it is running on now.
inline bool PinToOneCore() {
    int cpu = sched_getcpu();
    if (cpu < 0)
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

inline double PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The p-th percentile (0..100) of `values` by nearest rank.
inline double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    size_t rank = size_t(p / 100.0 * double(values.size()) + 0.5);
    rank = std::clamp<size_t>(rank, 1, values.size());
    return values[rank - 1];
}

// Per-frame main-thread CPU time and allocation counts of one run, after `warmFrames` frames:
// of the game's own frame (the engine's step), and CPU time of the whole frame with what drives
// the run (the autopilot, its cash ledger).
//
// A warm frame whose step made a scene object (a scene loaded and built, a level copied from
// its template, anything created) or switched static colliders on (a level or a streamed cell
// shown: Bullet builds a shape and a body for each), that asked for or built a slice of a streamed
// scene, or beside which the load worker read a file, is a load frame: building and parsing
// allocate by nature. Every other
// warm frame is steady, and the steady frames are the ones that must not allocate.
class FrameRecorder : public StuntDrive::RunObserver {
public:
    // Room for `measuredFrames` figures is made now: growing the lists in a frame would count
    // as that frame's allocations.
    FrameRecorder(int64_t warmFrames, int64_t measuredFrames) : warmFrames_(warmFrames) {
        cpuSeconds.reserve(size_t(measuredFrames));
        wholeFrameSeconds.reserve(size_t(measuredFrames));
        allocationsPerFrame.reserve(size_t(measuredFrames));
        loadFrame.reserve(size_t(measuredFrames));
    }

    void Started(Platform::Engine&) override {
        OpenAllocationTrace();
        last_ = Seconds(CLOCK_THREAD_CPUTIME_ID);
        lastProcess_ = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        counting = true;
    }
    void BeforeStep(Platform::Engine&, int64_t frame) override {
        const bool warm = frame >= warmFrames_;
        if (frame == warmFrames_)
            PerfControl("enable");
        if (traceFd >= 0 && warm) {
            char line[48];
            const int n = std::snprintf(line, sizeof line, "== frame %lld\n", (long long)frame);
            [[maybe_unused]] ssize_t w = ::write(traceFd, line, size_t(n));
            traceFrameStart_ = ::lseek(traceFd, 0, SEEK_CUR);
        }
        traceStacksThisFrame = 0;
        stepObjects_ = BuiltCount();
        traceObjectsAtStep = stepObjects_;
        stepStart_ = Seconds(CLOCK_THREAD_CPUTIME_ID);
        stepAllocations_ = allocations.load();
        tracing = warm;
    }
    void AfterStep(Platform::Engine&, int64_t frame) override {
        const double now = Seconds(CLOCK_THREAD_CPUTIME_ID);
        const uint64_t count = allocations.load();
        tracing = false;
        if (frame < warmFrames_)
            return;
        const bool load = BuiltCount() != stepObjects_ || Platform::LoadWorker::AnyRunning();
        cpuSeconds.push_back(now - stepStart_);
        allocationsPerFrame.push_back(count - stepAllocations_);
        loadFrame.push_back(load);
        if (traceFd >= 0 && (load || traceStacksThisFrame >= kTraceStacksPerFrame)) {
            char line[96];
            int n;
            if (load) {
                [[maybe_unused]] int t = ::ftruncate(traceFd, traceFrameStart_);
                ::lseek(traceFd, traceFrameStart_, SEEK_SET);
                n = std::snprintf(line, sizeof line, "load frame: %llu allocations, not traced\n",
                                  (unsigned long long)(count - stepAllocations_));
            } else {
                n = std::snprintf(line, sizeof line, "%llu allocations, the first %d traced\n",
                                  (unsigned long long)(count - stepAllocations_),
                                  kTraceStacksPerFrame);
            }
            [[maybe_unused]] ssize_t w = ::write(traceFd, line, size_t(n));
        }
    }
    void FrameDone(Platform::Engine&, int64_t frame) override {
        const double now = Seconds(CLOCK_THREAD_CPUTIME_ID);
        const double process = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        if (frame >= warmFrames_) {
            wholeFrameSeconds.push_back(now - last_);
            processSeconds += process - lastProcess_;
        }
        last_ = now;
        lastProcess_ = process;
    }
    void Stop() {
        PerfControl("disable");
        counting = false;
        tracing = false;
    }

    std::vector<double> cpuSeconds;             // the engine's step, main thread, per warm frame
    std::vector<double> wholeFrameSeconds;      // the whole frame with the driver's work
    double processSeconds = 0;                  // every thread, all warm frames
    std::vector<uint64_t> allocationsPerFrame;  // every thread, in the step, per warm frame
    std::vector<bool> loadFrame;                // per warm frame: the step made objects

private:
    int64_t warmFrames_;
    double last_ = 0, lastProcess_ = 0, stepStart_ = 0;
    uint64_t stepAllocations_ = 0;
    uint64_t stepObjects_ = 0;
    off_t traceFrameStart_ = 0;
};

}  // namespace GameHarness
