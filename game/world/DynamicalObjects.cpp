/*
 * Remembers the object's starting pose, lets physics move it on contact, and puts it back in that
 * pose five seconds later.
 */
#include "game/world/DynamicalObjects.h"

#include "game/flow/Missing.h"

void DynamicalObjects::Start() {
    const Platform::Transform& t = GetTransform();
    pos = t.Position();
    rot = t.Rotation();
    rb = GetComponent<Platform::RigidBody>();
}

void DynamicalObjects::Interact() {
    if (rb)
        rb->SetKinematic(false);
    else
        Game::LogMissing("DynamicalObjects.Interact",
                         "the rigid body of " + GetSceneObject().Path());
    // Scheduled even when the rigid body is missing, so the pose is restored either way.
    Invoke(&DynamicalObjects::ActiveAgain, 5.0f);
}

void DynamicalObjects::ActiveAgain() {
    GetTransform().SetPositionAndRotation(pos, rot);
}

void DynamicalObjects::Reflect(Platform::TypeBuilder<DynamicalObjects>& t) {
    t.Method("Interact", &DynamicalObjects::Interact)
        .Method("InteractLeave", &DynamicalObjects::InteractLeave);
}
