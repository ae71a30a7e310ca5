// GameManager: the play controller of the game scene. It adds the driving world ("Day Scene")
// to the running scene, aims the follow camera at the player's car, carries the pause, next and
// restart buttons, and owns the scene's shared audio source (music, pickup sounds). It keeps no
// game state of its own: what it changes lives in GlobalManager, the screen manager and the
// vehicle package.
//
// Reached through the static Instance: the first manager created, or a newer one once that was
// destroyed (a scene reload); a second live manager leaves it alone. Never cleared.
//
// Relies on the screen manager (UIManager.Instance), the ad controller (AdsController.Instance)
// and the active player vehicle; whichever is missing is logged once by the operation that
// needed it, and that operation skips its use. The latch is cleared and the time scale set
// whatever is missing.
#pragma once

#include <cstdint>

#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneManager.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/vehicle/FollowCamera.h"

namespace Game::Managers {

class GameManager : public Platform::Component {
public:
    // The scene's game manager.
    static Platform::Ref<GameManager> Instance;

    // The gameplay camera (the vehicle package's follow camera): turned on and aimed at the
    // player's car by ActiveVehicle; the garage turns it off and moves it for the showroom.
    Platform::Ref<Platform::FollowCamera> mainCamera;
    // Where the garage puts the gameplay camera for the showroom; not read here.
    Platform::Ref<Platform::SceneObject> cameraInitPos;
    // Test switch: the first run writes testLevelNo under "UnlockLevels".
    bool isTest = false;
    int32_t testLevelNo = 1;
    // The shared audio source; found on this object at the first run when not set.
    Platform::Ref<Platform::AudioSource> audioSource;

    // Registers the singleton and the scene-loaded handler.
    void Awake() override;
    // Finds the audio source, applies the test switch, clears the level-over latch.
    void Start() override;
    void OnDestroy() override;
    // Another scene finished loading (the world): the gameplay screen opens. The load of the
    // manager's own scene is left to the screen manager's start-up.
    void OnSceneLoaded(int buildIndex) override;

    // The engine's scene-loaded notification; does nothing.
    void LoadSceneButton(Platform::Scene& scene, Platform::LoadSceneMode mode);
    // Button: starts the world-loading routine (1 s, additive load of "Day Scene", 2 s, the
    // gameplay screen, unless the player has gone from the screen of the press to another one
    // meanwhile: that screen stays). Each press requests another load.
    void LoadSceneButton();
    // Button: shows the cash, turns the gameplay camera on and aims it at the player's car.
    void ActiveVehicle();
    // Button: clears the level-over latch and opens the menu screen.
    void NextButton();
    // Button: clears the level-over latch and asks for an interstitial.
    void RestartButton();
    // Button: pauses (time scale 0) or resumes (time scale exactly 1) game time.
    void PauseButton(bool pause);
    // Button: clears the level-over latch, stops the player's car (its spin is kept) and puts it
    // at the garage's defaultSpawnPoint, or at the level's start while a level is being played
    // (GameManagerVehicle.cpp).
    void ResetVehicle();

    // The scene the world-loading routine adds.
    static constexpr const char* kWorldScene = "Day Scene";

    static void Reflect(Platform::TypeBuilder<GameManager>& t);

private:
    Platform::Routine LoadWorld();
    // Opens the gameplay screen through the screen manager; `operation` names the caller.
    static void OpenGameplayScreen(const char* operation);
    void AimCamera();

    uint64_t sceneLoadedSlot_ = 0;
};

}  // namespace Game::Managers
