// DesktopRunner: the game on a desktop. Opens the window and GL context, the renderer and the
// fonts, pumps SDL's events into the engine's input, runs Engine::Step with real frame times,
// draws through its render contributors in the engine's render phase, and presents the frame.
//  - Every outside input (keys, pointer, touches, pause, quit) is posted to the engine's event
//    queue, so a journal records a windowed run too.
//  - Close button or Application::Quit: the frame that sees it is the last.
//  - Minimise or focus loss: OnApplicationPause(true) in one frame of no time, then the engine
//    stops stepping (the time spent away is not counted); OnApplicationPause(false) on return.
//    When something else (a full-screen ad) already paused the game, neither is sent.
//  - Frames never come faster than the display refreshes: vsync where the driver gives it, and
//    a frame limiter to the display's rate where it does not (Xvfb, software GL). A frame whose
//    picture is the one already on screen is not drawn or presented, so a screen where nothing
//    moves costs the game's step alone; the window is redrawn when it is exposed or resized.
//  - F11 toggles full screen; F12 saves a screenshot to the screenshot folder.
//  - The keyboard's and gamepads' driving goes to the player's driver input as the source
//    "desktop", through the event queue; the gamepads' rumble motors become the game's haptics.
// Needs the engine to outlive it; the engine must be current on this thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/engine/Engine.h"
#include "platform/sdl/DesktopInput.h"
#include "platform/sdl/FrameDrawer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/vehicle/DriverInput.h"

namespace Platform {

struct DesktopConfig {
    WindowConfig window;
    // Where F12 puts its PNG files.
    std::string screenshotDir = "screenshots";
    // Freeze the game while the window is minimised or has lost focus (as a phone app in the
    // background). Benchmarks turn this off.
    bool pauseInBackground = true;
    // Sound through SDL_mixer; without a sound device the game runs silent.
    bool sound = true;
    // Frames at most at the display's refresh rate, pictures only when they change. Off, every
    // frame is drawn and presented as fast as the swap allows (benchmarks of the renderer).
    bool pace = true;
    DrawerConfig drawing;
};

struct RunLimits {
    std::optional<int64_t> frames;
    std::optional<double> seconds;  // of real time
    // Called before each pass pumps its events, with the number of frames stepped so far.
    std::function<void(int64_t)> beforePass;
};

class DesktopRunner {
public:
    explicit DesktopRunner(Engine& engine);
    ~DesktopRunner();
    DesktopRunner(const DesktopRunner&) = delete;
    DesktopRunner& operator=(const DesktopRunner&) = delete;

    // Window, context, renderer, fonts, gamepads, the pointer routing to the ads and the UI, the
    // URL opener; the sound device follows the first presented frame. False (logged) when the
    // window or the renderer cannot be had.
    bool Open(const DesktopConfig& config);
    void Close();

    // Added contributors draw in order each frame, under the UI; the runner does not own them
    // and they must be removed (or outlive it).
    void AddContributor(RenderContributor& contributor);
    void RemoveContributor(RenderContributor& contributor);

    // Runs frames until quit, a limit or the end of the journal being played; returns the number
    // of frames stepped.
    int64_t Run(const RunLimits& limits = {});
    // One pass: events, a step of the engine (unless in the background), present. False once
    // the program should end.
    bool RunFrame();

    // Saves the next rendered frame to `path` (empty: a new name in the screenshot folder).
    void RequestScreenshot(std::string path = {});

    FrameDrawer& Drawer() { return drawer_; }
    SdlWindow& Window() { return window_; }
    DesktopInput& Inputs() { return input_; }
    const GL::RenderStats& LastStats() const { return drawer_.LastStats(); }
    bool InBackground() const { return minimised_ || !focused_; }
    // Frames stepped and frames drawn and presented since Open.
    int64_t FramesStepped() const { return stepped_; }
    int64_t FramesDrawn() const { return drawn_; }

private:
    class RenderSystem;
    void PumpEvents();
    void HandleWindowEvent(int windowEvent);
    void UpdateBackground();
    void StepAndDraw(double seconds);
    void RenderNow(float alpha);
    void FinishFrame();
    // Sleeps out what is left of the display's frame period since the last frame began.
    void WaitForDisplay();
    // Opens the sound device (after the first presented frame); silent when there is none.
    void OpenSoundDevice();

    Engine& engine_;
    DesktopConfig config_;
    SdlWindow window_;
    FrameDrawer drawer_;
    DesktopInput input_;
    std::unique_ptr<RenderSystem> renderSystem_;
    AudioBackend* sound_ = nullptr;  // owned by the engine's AudioSystem
    DriverInput lastDriver_;
    std::vector<std::string> pendingShots_;
    bool open_ = false;
    bool quit_ = false;
    bool quitPosted_ = false;
    bool pausedByUs_ = false;
    bool minimised_ = false;
    bool focused_ = true;
    bool background_ = false;
    bool rendered_ = false;
    bool presented_ = false;  // this frame's picture was drawn (and is to be swapped)
    bool forceDraw_ = true;   // the window needs a picture whatever the frame holds
    bool soundPending_ = false;  // the sound device is still to be opened
    uint64_t lastCounter_ = 0;
    uint64_t frameStart_ = 0;  // performance counter when the last frame began
    int64_t stepped_ = 0;
    int64_t drawn_ = 0;
};

}  // namespace Platform
