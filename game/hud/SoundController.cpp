/*
 * Copies the scrollbar's value to the shared audio source's volume, at start and on each
 * SoundVolume call.
 */
#include "game/hud/SoundController.h"

#include "game/flow/GameManager.h"
#include "game/flow/Missing.h"

using Game::LogMissing;
using Game::Managers::GameManager;

void SoundController::Start() {
    // A scrollbar already assigned wins over one on this object; this runs first because Apply
    // gives up without one.
    if (!slider)
        slider = GetComponent<Platform::Scrollbar>();
    Apply("SoundController.Start");
}

void SoundController::SoundVolume() {
    Apply("SoundController.SoundVolume");
}

// Checks each link before following it and logs only the first one missing, leaving the volume
// unchanged.
void SoundController::Apply(const char* operation) {
    if (!slider) {
        LogMissing(operation, "the volume scrollbar (slider) of " + GetSceneObject().Path());
        return;
    }
    GameManager* game = GameManager::Instance.Get();
    if (!game) {
        LogMissing(operation, "the game manager (GameManager.Instance)");
        return;
    }
    if (!game->audioSource) {
        LogMissing(operation, "the shared audio source (GameManager.audioSource)");
        return;
    }
    game->audioSource->SetVolume(slider->Value());
}
