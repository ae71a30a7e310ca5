// DesktopRun: the windowed run of the program. Opens the desktop front end (window, renderer,
// input, sound, rumble) around an engine the caller has set up, hooks the scene, UI and ad
// drawing into it and runs frames in real time until quit or the --frames / --seconds limit.
// Built only with the desktop front end; elsewhere WantsWindow answers false.
#pragma once

#include <optional>
#include <string>

#include "apps/stuntdrive/AutomationHost.h"
#include "apps/stuntdrive/Options.h"
#include "platform/engine/Engine.h"

namespace StuntDrive {

// Not --headless, no --script or --autopilot, built with the desktop front end, and a display to
// show a window on.
bool WantsWindow(const Options& options);

// The exit status of the windowed run, or nothing when no window could be opened (the caller
// then runs headless).
std::optional<int> RunWindowed(Platform::Engine& engine, const Options& options,
                               const std::string& dataDir);

// Tells the player at start-up, in a message box, why the game cannot start (nothing without the
// desktop front end: the caller has written it to stderr already).
void ShowStartupError(const std::string& message);

// Gives a headless run's automation host its screenshots: the first one opens an off-screen
// camera of the --window size that draws what the window would show. Without the desktop front
// end (or where no GL context can be made) the screenshot step fails with the reason.
void InstallOffscreenScreenshots(Platform::Engine& engine, EngineAutomationHost& host,
                                 const Options& options);

}  // namespace StuntDrive
