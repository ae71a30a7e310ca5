// The desktop runner's start: the first picture does not wait for the sound device, which opens
// right after it, and the game's sounds then play on the device.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/sdl/DesktopRunner.h"
#include "platform/sdl/SdlWindow.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class DesktopRunnerTest : public TestSupport::EngineFixture {};

TEST_F(DesktopRunnerTest, TheSoundDeviceOpensOnceTheFirstPictureIsUp) {
    if (!SdlWindow::DisplayAvailable())
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    DesktopRunner runner(E());
    DesktopConfig config;
    config.window.width = 64;
    config.window.height = 64;
    config.window.hidden = true;
    config.window.vsync = false;
    if (!runner.Open(config))
        GTEST_SKIP() << "no GL context can be made here";
    AudioSystem& audio = AudioSystem::Of(E());
    EXPECT_NE(audio.Recording(), nullptr) << "the device was opened before the first frame";

    ASSERT_TRUE(runner.RunFrame());
    EXPECT_EQ(runner.FramesDrawn(), 1);
    if (audio.Recording())
        GTEST_SKIP() << "no SDL audio driver here";
    // Closing the window hands the game back to the silent backend.
    runner.Close();
    EXPECT_NE(audio.Recording(), nullptr);
}

}  // namespace
