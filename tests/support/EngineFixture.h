// EngineFixture: a fresh engine per test with its log captured (and kept off stderr), a fresh
// in-memory preference store and the shared random generator seeded with 1.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"

namespace TestSupport {

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() {
        Platform::EngineConfig config;
        config.captureLog = true;
        config.logToStderr = false;
        config.seed = 1;
        engine = std::make_unique<Platform::Engine>(config);
    }
    ~EngineFixture() override { engine.reset(); }

    Platform::Engine& E() { return *engine; }
    Platform::Logger& LogCapture() { return engine->GetLogger(); }
    // Headless frames of 1/60 s.
    void Frames(int n) { engine->StepFrames(n); }
    void Seconds(double s) { engine->StepSeconds(s); }

    std::unique_ptr<Platform::Engine> engine;
};

}  // namespace TestSupport
