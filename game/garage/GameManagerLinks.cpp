/*
 * Looks the game manager up afresh on each call and keeps no copy, so callers get its current
 * references.
 */
#include "game/garage/GameManagerLinks.h"

#include "game/flow/GameManager.h"

using Game::Managers::GameManager;

Platform::Component* GameManagerLinks::FollowCamera() {
    return GameManager::Instance ? GameManager::Instance->mainCamera.Get() : nullptr;
}

Platform::SceneObject* GameManagerLinks::CameraInitPos() {
    return GameManager::Instance ? GameManager::Instance->cameraInitPos.Get() : nullptr;
}
