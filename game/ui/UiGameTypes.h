// UiGameTypes: the scene-file names and fields of the game's screen manager and its records
// (SwoopScreen, FloatingMessage, ButtonIcon), the easing and transition enums, and the
// scene-callable button handlers of UIManager. Declared here so the classes stay free of the
// registry. Idempotent; the program calls it at start-up with the other registrations.
#pragma once

namespace Game::UI {

void RegisterUiGameTypes();

}  // namespace Game::UI
