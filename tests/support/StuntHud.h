// StuntHud: the part of the gameplay canvas the stunt payments write to: a UIManager with its
// HUD cash text and the three floating messages (jump, drift, speed), each a hidden panel with
// a RectTransform and a text child. Built the way a scene load does (fields set on an inactive
// manager, then activated).
#pragma once

#include <string>

#include "game/ui/UIManager.h"

namespace TestSupport {

struct StuntHud {
    StuntHud();

    Game::UI::UIManager* manager = nullptr;
    Platform::Text* cashText = nullptr;

    using Message = Game::UI::UIManager::FloatingMessage;
    const Message& Jump() const { return manager->floatingJumpMessage; }
    const Message& Drift() const { return manager->floatingDriftMessage; }
    const Message& Speed() const { return manager->floatingSpeedMessage; }

    static bool Shown(const Message& m);
    static std::string TextOf(const Message& m);
    static Platform::Vector2 PositionOf(const Message& m);
};

}  // namespace TestSupport
