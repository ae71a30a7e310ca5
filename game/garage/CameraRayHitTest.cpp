/*
 * Turns a pixel position into a world-space segment from the near plane to the far plane and asks
 * the physics world what it meets. The hit is matched to the target by walking up from the
 * collider's object, then by the rigid body it moves with. A missing engine or camera, or an empty
 * screen, counts as a miss.
 */
#include "game/garage/CameraRayHitTest.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/UISystem.h"

using Platform::SceneObject;
using Platform::Vector3;
using Platform::Vector4;

namespace {

// Compares addresses up the parent chain; the object itself counts, and a null object gives false.
bool IsOrIsBelow(const SceneObject* object, const SceneObject& target) {
    for (; object; object = object->Parent()) {
        if (object == &target)
            return true;
    }
    return false;
}

}  // namespace

bool CameraRayHitTest::Hits(const SceneObject& target, const Platform::Vector2& pointer) {
    Platform::Engine* engine = Platform::Engine::Current();
    Platform::Camera* camera = Platform::Camera::Main();
    if (!engine || !camera)
        return false;
    const Platform::Vector2 screen = Platform::UISystem::Of(*engine).ScreenSize();
    if (screen.x <= 0 || screen.y <= 0)
        return false;
    const Platform::Matrix4 toWorld =
        glm::inverse(camera->ProjectionMatrix(screen.x / screen.y) * camera->ViewMatrix());
    // Maps pixels to the range -1 to 1: on a screen 1920 wide, x = 480 gives 960 / 1920 - 1 =
    // -0.5.
    const float x = 2.0f * pointer.x / screen.x - 1.0f;
    const float y = 2.0f * pointer.y / screen.y - 1.0f;
    // Depth runs 0 (near plane) to 1 (far plane).
    Vector4 nearPoint = toWorld * Vector4(x, y, 0.0f, 1.0f);
    Vector4 farPoint = toWorld * Vector4(x, y, 1.0f, 1.0f);
    // Both points are divided by w next to undo the projection, so w must not be zero.
    if (nearPoint.w == 0.0f || farPoint.w == 0.0f)
        return false;
    const Vector3 from = Vector3(nearPoint) / nearPoint.w;
    const Vector3 to = Vector3(farPoint) / farPoint.w;
    auto hit = Platform::PhysicsWorld::Of(*engine).Raycast(from, to - from, glm::length(to - from),
                                                           Platform::TriggerQuery::Ignore);
    if (!hit)
        return false;
    if (Platform::Collider* collider = hit->GetCollider()) {
        if (IsOrIsBelow(&collider->GetSceneObject(), target))
            return true;
    }
    Platform::RigidBody* body = hit->GetBody();
    return body && &body->GetSceneObject() == &target;
}
