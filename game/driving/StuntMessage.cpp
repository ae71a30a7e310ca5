#include "game/driving/StuntMessage.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

using namespace Platform;

namespace Game::Driving {

namespace {
void Missing(std::string_view what, std::string_view part) {
    Log::Error("[stunts] " + std::string(what) + " has no " + std::string(part) + "; skipped");
}
}  // namespace

const UI::UIManager::FloatingMessage* StuntMessage::Find(
    UI::UIManager::FloatingMessage UI::UIManager::*member, std::string_view what) {
    UI::UIManager* manager = UI::UIManager::Instance.Get();
    if (!manager) {
        Log::Error("[stunts] no UIManager to show " + std::string(what) + "; skipped");
        return nullptr;
    }
    return &(manager->*member);
}

void StuntMessage::Show(const UI::UIManager::FloatingMessage& message, std::string_view text,
                        TweenCallback onShown, std::string_view what) {
    if (Image* image = message.floatingImage.Get()) {
        image->GetSceneObject().SetActive(true);
        if (auto* rect = image->GetComponent<RectTransform>()) {
            // The jump to the start is a tween of its own, created first, so that it lands in
            // the same tween phase just before the drop reads where it starts from.
            Tweens::AnchorPos(*rect, kStart, 0);
            Tweens::AnchorPos(*rect, kEnd, kDropSeconds)
                .SetEase(Ease::OutBack)
                .OnComplete(std::move(onShown));
        } else {
            Missing(std::string(what) + ".floatingImage", "RectTransform to animate");
            onShown();  // it still hides on time
        }
    } else {
        Missing(what, "floatingImage");
    }
    if (Text* label = message.floatingText.Get()) {
        label->SetText(text);
    } else {
        Missing(what, "floatingText");
    }
}

void StuntMessage::Hide(const UI::UIManager::FloatingMessage& message, std::string_view what) {
    if (Image* image = message.floatingImage.Get()) {
        image->GetSceneObject().SetActive(false);
    } else {
        Missing(what, "floatingImage");
    }
}

}  // namespace Game::Driving
