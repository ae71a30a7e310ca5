/*
 * Builds a small canvas and wires its cash text and three message panels into a screen manager,
 * then reads those panels back for tests. The constructor must finish the wiring before it
 * activates the manager. The static readers take a message and look at its panel or text directly.
 */
#include "tests/support/StuntHud.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace Platform;

namespace TestSupport {

namespace {

Text& TextObject(const std::string& name, SceneObject* parent) {
    SceneObject& o = SceneObject::Create(name, parent);
    o.AddComponent<RectTransform>();
    return o.AddComponent<Text>();
}

// Only the panel is hidden. Its text child stays active, so switching the panel on reveals both.
Game::UI::UIManager::FloatingMessage MakeMessage(const std::string& name, SceneObject& canvas) {
    SceneObject& panel = SceneObject::Create(name, &canvas);
    panel.SetActive(false);
    panel.AddComponent<RectTransform>().SetAnchoredPosition({0, 40});
    Game::UI::UIManager::FloatingMessage m;
    m.floatingImage = &panel.AddComponent<Image>();
    m.floatingText = &TextObject("Text", &panel);
    return m;
}

}  // namespace

StuntHud::StuntHud() {
    SceneObject& canvas = SceneObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    cashText = &TextObject("Cash", &canvas);
    SceneObject& managerObject = SceneObject::Create("UIManager");
    // Stays inactive until the last message is assigned, so the manager never runs with half of
    // its fields set.
    managerObject.SetActive(false);
    manager = &managerObject.AddComponent<Game::UI::UIManager>();
    manager->gameplayeScoreText = cashText;
    manager->floatingJumpMessage = MakeMessage("JumpMessage", canvas);
    manager->floatingDriftMessage = MakeMessage("DriftMessage", canvas);
    manager->floatingSpeedMessage = MakeMessage("SpeedMessage", canvas);
    managerObject.SetActive(true);
}

bool StuntHud::Shown(const Message& m) {
    // A message without an image counts as hidden.
    return m.floatingImage && m.floatingImage->GetSceneObject().ActiveSelf();
}

std::string StuntHud::TextOf(const Message& m) {
    return m.floatingText ? m.floatingText->GetText() : std::string();
}

Vector2 StuntHud::PositionOf(const Message& m) {
    // Unlike the two readers above, this one needs a message whose image is set.
    return m.floatingImage->GetComponent<RectTransform>()->AnchoredPosition();
}

}  // namespace TestSupport
