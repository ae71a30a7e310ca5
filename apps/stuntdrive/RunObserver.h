// RunObserver: what a harness (the whole-game benchmarks, soak and monkey runs) is told about a
// headless run of the program that it started in its own process through StuntDrive::Run. The
// program works the same with or without one.
#pragma once

#include <cstdint>

namespace Platform {
class Engine;
}

namespace StuntDrive {

class RunObserver {
public:
    virtual ~RunObserver() = default;
    // The engine, its store and the run's scenes are set up; called once, before the first frame.
    virtual void Started(Platform::Engine& /*engine*/) {}
    // The engine is about to step frame `frame`: whatever drives the run (a script, the
    // autopilot) has done its part for this frame.
    virtual void BeforeStep(Platform::Engine& /*engine*/, int64_t /*frame*/) {}
    // The engine has just stepped frame `frame`, before anything else looks at it.
    virtual void AfterStep(Platform::Engine& /*engine*/, int64_t /*frame*/) {}
    // Frame `frame` (counted from 0 in this run) is over.
    virtual void FrameDone(Platform::Engine& /*engine*/, int64_t /*frame*/) {}
};

}  // namespace StuntDrive
