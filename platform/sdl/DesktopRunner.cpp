#include "platform/sdl/DesktopRunner.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/ads/PointerRouter.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/StopSignal.h"
#include "platform/haptics/Haptics.h"
#include "platform/sdl/GamepadRumble.h"
#include "platform/web/Browser.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/vehicle/DriverInputProvider.h"

namespace Platform {

namespace {
constexpr const char* kDriverSource = "desktop";
}  // namespace

// Draws in the engine's render phase (after LateUpdate and deferred destruction).
class DesktopRunner::RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(DesktopRunner& runner) : runner_(runner) {}
    void OnRender(float alpha) override { runner_.RenderNow(alpha); }

private:
    DesktopRunner& runner_;
};

DesktopRunner::DesktopRunner(Engine& engine) : engine_(engine), drawer_(engine) {}

DesktopRunner::~DesktopRunner() {
    Close();
}

bool DesktopRunner::Open(const DesktopConfig& config) {
    Close();
    config_ = config;
    // Touch screens: SDL's made-up mouse events would click the UI a second time.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (!window_.Open(config.window))
        return false;
    if (!drawer_.Initialize(window_.Profile(), config.drawing)) {
        Log::Error("[sdl] the renderer does not run on " + window_.Describe());
        window_.Close();
        return false;
    }
    // The sound device opens once the first picture is up (OpenSoundDevice): opening it can
    // take a tenth of a second or more, which the first frame, and with it the game's start-up
    // (the ad controller's first run), does not wait for.
    soundPending_ = config.sound;
    if (input_.OpenGamepads())
        Haptics::Install(engine_, std::make_unique<GamepadRumble>(input_));
    engine_.App().SetUrlOpener([](const std::string& url) {
        if (Web::InBrowser())
            return Web::OpenUrl(url);
        // SDL answers 0 even where nothing can open the address, so only a refusal counts.
        return SDL_OpenURL(url.c_str()) == 0;
    });
    PointerRouter::Of(engine_);  // stays with the engine: a journal's presses need it headless
    renderSystem_ = std::make_unique<RenderSystem>(*this);
    engine_.AddSystem(*renderSystem_);
    open_ = true;
    quit_ = false;
    quitPosted_ = false;
    background_ = false;
    pausedByUs_ = false;
    forceDraw_ = true;
    stepped_ = drawn_ = 0;
    lastCounter_ = frameStart_ = SDL_GetPerformanceCounter();
    Log::Info("[sdl] window " + std::to_string(config.window.width) + " x " +
              std::to_string(config.window.height) + ", " + window_.Describe());
    return true;
}

void DesktopRunner::Close() {
    if (!open_)
        return;
    engine_.RemoveSystem(*renderSystem_);
    renderSystem_.reset();
    engine_.App().SetUrlOpener(nullptr);
    if (dynamic_cast<GamepadRumble*>(&Haptics::Of(engine_)))
        Haptics::Install(engine_, nullptr);
    DriverInputProvider::Of(engine_).Release(kDriverSource);
    soundPending_ = false;
    if (sound_) {
        // SDL's audio goes with the window's SDL; the game goes on silent.
        AudioSystem::Of(engine_).SetBackend(std::make_unique<RecordingAudioBackend>());
        sound_ = nullptr;
    }
    drawer_.Shutdown();
    window_.Close();
    open_ = false;
}

void DesktopRunner::AddContributor(RenderContributor& contributor) {
    drawer_.AddContributor(contributor);
}

void DesktopRunner::RemoveContributor(RenderContributor& contributor) {
    drawer_.RemoveContributor(contributor);
}

void DesktopRunner::RequestScreenshot(std::string path) {
    pendingShots_.push_back(path.empty() ? NextScreenshotPath(config_.screenshotDir) : path);
}

void DesktopRunner::HandleWindowEvent(int windowEvent) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            minimised_ = false;
            forceDraw_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            forceDraw_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        default:
            break;
    }
}

void DesktopRunner::PumpEvents() {
    EventQueue& events = engine_.Events();
    int ww = 0, wh = 0, dw = 0, dh = 0;
    window_.WindowSize(ww, wh);
    window_.DrawableSize(dw, dh);
    input_.SetWindowSize(ww, wh, dw, dh);
    input_.BeginPump(events);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            quit_ = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            HandleWindowEvent(event.window.event);
        } else {
            input_.Handle(event, events);
        }
    }
    input_.EndPump(events);
    // The keyboard's and gamepads' share of the player's driving.
    const DriverControls& d = input_.Driver();
    const DriverInput driver{d.throttle, d.brake, d.steer, d.boost, d.handbrake};
    if (!(driver == lastDriver_)) {
        lastDriver_ = driver;
        DriverInputProvider::Post(engine_, kDriverSource, driver);
    }
}

void DesktopRunner::UpdateBackground() {
    const bool background = config_.pauseInBackground && InBackground();
    if (background == background_)
        return;
    background_ = background;
    EventQueue& events = engine_.Events();
    if (background) {
        input_.ReleaseAll(events);
        // Something else (a full-screen ad) may have paused the game already; then the pause
        // and the resume are that one's to give.
        pausedByUs_ = !engine_.App().IsPaused();
        if (pausedByUs_)
            events.Post(InputEvent::PauseEvent(true));
        if (sound_)
            sound_->SetPaused(true);
        Log::Info("[sdl] in the background: paused");
        // One frame of no time delivers the pause (and the released input) before we freeze.
        StepAndDraw(0.0);
    } else {
        if (pausedByUs_)
            events.Post(InputEvent::PauseEvent(false));
        pausedByUs_ = false;
        if (sound_)
            sound_->SetPaused(false);
        Log::Info("[sdl] back: resumed");
        forceDraw_ = true;
    }
    // The time spent away does not count as a frame.
    lastCounter_ = SDL_GetPerformanceCounter();
}

void DesktopRunner::StepAndDraw(double seconds) {
    rendered_ = false;
    presented_ = false;
    engine_.Step(seconds);
    ++stepped_;
    // The render phase does not run when a system is missing; draw anyway so the window
    // never shows garbage.
    if (!rendered_)
        RenderNow(1.0f);
    FinishFrame();
}

bool DesktopRunner::RunFrame() {
    if (!open_)
        return false;
    PumpEvents();
    if (const int signal = StopSignals::Received(); signal && !engine_.App().QuitRequested()) {
        engine_.App().RequestQuit(StopSignals::Name(signal));
        return false;
    }
    if (quit_ && !quitPosted_) {
        engine_.Events().Post(InputEvent::QuitEvent());
        quitPosted_ = true;
    }
    if (input_.TakeFullscreenToggle())
        window_.ToggleFullscreen();
    if (input_.TakeScreenshotRequest())
        RequestScreenshot();
    if (!quit_)
        UpdateBackground();
    if (background_ && !quit_) {
        // Nothing runs in the background; wake now and then for the events that bring us back.
        SDL_WaitEventTimeout(nullptr, 100);
        return !engine_.App().QuitRequested();
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    const double seconds = double(now - lastCounter_) / double(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    StepAndDraw(seconds);
    if (soundPending_ && drawn_ > 0)
        OpenSoundDevice();
    WaitForDisplay();
    return !engine_.App().QuitRequested();
}

void DesktopRunner::OpenSoundDevice() {
    soundPending_ = false;
    // What the silent backend was playing until now is dropped; the voices it handed out are
    // unknown to the device's backend, which ignores them.
    if (auto sound = SdlAudioBackend::Open(config_.drawing.content)) {
        sound_ = sound.get();
        if (background_)
            sound_->SetPaused(true);
        AudioSystem::Of(engine_).SetBackend(std::move(sound));
    }
    // The time spent opening it is not part of the next frame.
    lastCounter_ = SDL_GetPerformanceCounter();
}

void DesktopRunner::WaitForDisplay() {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    uint64_t now = SDL_GetPerformanceCounter();
    if (config_.pace) {
        // Where vsync works the swap has already waited for the display and little is left;
        // where it does not (or nothing was presented) this is the whole wait.
        const uint64_t period = frequency / uint64_t(std::max(window_.RefreshRate(), 1));
        const uint64_t due = frameStart_ + period;
        if (now < due) {
            std::this_thread::sleep_for(
                std::chrono::nanoseconds(int64_t(double(due - now) * 1e9 / double(frequency))));
            now = SDL_GetPerformanceCounter();
        }
    }
    frameStart_ = now;
}

void DesktopRunner::RenderNow(float alpha) {
    int width = 0, height = 0;
    window_.DrawableSize(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A screenshot reads the back buffer, which holds nothing once a frame was skipped.
    if (!config_.pace || forceDraw_ || !pendingShots_.empty()) {
        drawer_.Draw(width, height, alpha);
        presented_ = true;
    } else {
        presented_ = drawer_.DrawIfChanged(width, height, alpha) || presented_;
    }
    forceDraw_ = false;
    rendered_ = true;
}

void DesktopRunner::FinishFrame() {
    // The picture on screen is still this frame's: nothing to present.
    if (!presented_)
        return;
    ++drawn_;
    if (!pendingShots_.empty()) {
        int width = 0, height = 0;
        window_.DrawableSize(width, height);
        // The back buffer still holds this frame until the swap.
        const GL::ImageData image = GL::GlRenderer::ReadPixels(width, height);
        for (const std::string& path : pendingShots_)
            WritePng(path, image);
        pendingShots_.clear();
    }
    window_.Swap();
}

int64_t DesktopRunner::Run(const RunLimits& limits) {
    int64_t frames = 0;
    const uint64_t start = SDL_GetPerformanceCounter();
    const double frequency = double(SDL_GetPerformanceFrequency());
    while (true) {
        if (limits.frames && frames >= *limits.frames)
            break;
        if (limits.seconds &&
            double(SDL_GetPerformanceCounter() - start) / frequency >= *limits.seconds) {
            break;
        }
        // A replay ends with its journal, whatever the window did meanwhile.
        if (engine_.Events().PlaybackEnded())
            break;
        if (limits.beforePass)
            limits.beforePass(frames);
        const bool stepped = !background_;
        if (!RunFrame())
            break;
        if (stepped && !background_)
            ++frames;
        Web::WaitForAnimationFrame();  // in a browser, the page draws the frame now
    }
    return frames;
}

}  // namespace Platform
