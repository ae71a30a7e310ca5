// Screens: which transition the screen manager uses to bring a screen in.
#pragma once

namespace Game::UI {

enum class Screens {
    Simple = 0,      // instant switch under the fading overlay
    SwoopMove = 1,   // slide up from 1500 units below
    SwoopScale = 2,  // shrink from ten times the size
};

}  // namespace Game::UI
