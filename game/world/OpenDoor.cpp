/*
 * Turns the door leaf toward an open or a shut angle; both contacts go through Swing and differ
 * only in the target.
 */
#include "game/world/OpenDoor.h"

#include "game/flow/Missing.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace {

constexpr float kSwingTime = 2.0f;

}  // namespace

void OpenDoor::Interact() {
    Swing({0, 90, -90}, "OpenDoor.Interact");
}

void OpenDoor::InteractLeave() {
    Swing({0, 0, -90}, "OpenDoor.InteractLeave");
}

void OpenDoor::Swing(const Platform::Vector3& euler, const char* operation) {
    if (!door) {
        Game::LogMissing(operation, "the door leaf (door) of " + GetSceneObject().Path());
        return;
    }
    // The old turn ends first; otherwise an exit soon after an entry would leave two turns driving
    // the same leaf.
    swing_.Kill();
    swing_ = Platform::Tweens::Rotate(door->GetTransform(), euler, kSwingTime);
}

void OpenDoor::Reflect(Platform::TypeBuilder<OpenDoor>& t) {
    t.Field("door", &OpenDoor::door)
        .Method("Interact", &OpenDoor::Interact)
        .Method("InteractLeave", &OpenDoor::InteractLeave);
}
