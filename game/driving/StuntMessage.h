// StuntMessage: the floating message that announces a stunt payment (jump, drift, speed zone).
// Show activates the message's panel, drops it from (0, 700) to (0, -285) over 0.3 s with an
// out-back ease (a slight overshoot before it settles, no snapping to whole units), writes its
// text, and runs `onShown` when the drop ends; the payer hides the panel from there, 1 s later.
// A payment while the message is still showing restarts the drop over the running one (the
// later tween writes last); the earlier drop still ends and runs its own `onShown`.
// Relies on the record's image (with a RectTransform) and text; a missing one is logged and
// that part skipped.
#pragma once

#include <string_view>

#include "game/ui/UIManager.h"
#include "platform/core/NumberFormat.h"
#include "platform/tween/TweenCallback.h"

namespace Game::Driving {

class StuntMessage {
public:
    static constexpr Platform::Vector2 kStart{0, 700};
    static constexpr Platform::Vector2 kEnd{0, -285};
    static constexpr float kDropSeconds = 0.3f;
    static constexpr float kHideDelay = 1.0f;
    // Room for a message's text: two numbers and the words between them.
    static constexpr size_t kMessageRoom = 2 * Platform::NumberFormat::kBufferSize + 32;

    // `what` names the message in error lines ("floatingJumpMessage").
    static void Show(const UI::UIManager::FloatingMessage& message, std::string_view text,
                     Platform::TweenCallback onShown, std::string_view what);
    // Deactivates the message's panel.
    static void Hide(const UI::UIManager::FloatingMessage& message, std::string_view what);
    // The manager's record named by `member`, or null (with an error) when there is no manager.
    static const UI::UIManager::FloatingMessage* Find(
        UI::UIManager::FloatingMessage UI::UIManager::*member, std::string_view what);
};

}  // namespace Game::Driving
