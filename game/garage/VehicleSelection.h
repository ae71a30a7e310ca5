// VehicleSelection: the garage, a scene singleton on the garage screen's object. The vehicles of
// its catalogue are the real drivable cars of the scene: the garage lays each out at a display
// point, shows only the one being looked at with its name, price or state and three stats bars,
// slides the gameplay camera along to it (unless every vehicle stands at one fixed point), and
// on Play leaves that vehicle where it stands as the car the player drives. It also buys
// vehicles for cash, unlocks them or upgrades them and the paints by rewarded video, unlocks
// every vehicle at once, paints the displayed vehicle and pulses its power animation.
//
// Ownership lives in the preference store as integer flags, 6676 meaning set: "Vehicle<i>"
// (unlocked; vehicle 0 is unlocked every time the garage is created), "Vehicle<i>Upgraded" and
// "UnlockPaintsButton". The display state is rebuilt from them; nothing is cached.
//
// Indexes: activeVehicleIdx is the displayed vehicle (information, stats, purchase, play, power
// test); vehicleIndex is the browsing cursor that Next/Previous step from and that painting
// recolours; after any browsing step the two are the same.
//
// Every placement at a display point also stops the vehicle's body (linear and angular
// velocity), so a car brought back from driving stands on show instead of rolling away. A car
// on show can be turned by dragging (its TouchRotateObject, off in the scene): SetInitialSettings
// switches it on for every car, and leaving the garage (Play included) switches it off again,
// so the car being driven never turns under a drag.
//
// Only an owned car is driven: the garage remembers the player's car when it opens (an owned
// catalogue car; else the car last taken into play, if owned; else vehicle 0), and leaving it
// any way but Play puts that car back on show in place of whatever was being looked at, where
// the garage laid it out. Play hands the displayed (owned) car over instead.
//
// SelectObject(i) shows vehicle i directly and keeps exactly one vehicle visible with the camera
// target on it: the vehicle displayed before is hidden, vehicle i is moved to its display point
// (the fixed point in fixed-position mode, its own spawn point otherwise; position only, as
// browsing does) and shown, and the browsing cursor and the camera target's x follow it, so the
// next browsing step and painting start from the vehicle on show. An index outside the catalogue
// is logged as an error and changes nothing.
//
// Relies on: the preference store and GlobalManager (cash, currentVehicle, isOver); the
// game manager's follow camera and camera point (through GarageLinks: GameManager::Instance
// unless a test installs its own); the vehicle
// registry for the active player vehicle (headlights, ResetPlayerVehicle); UIManager::Instance
// (Play switches to the gameplay screen); AdsController::Instance (interstitial on Play, rewarded
// videos); an AudioSource on the garage's own object; and the scene-editor fields below. Anything
// missing is logged as an error naming it. A missing widget, sound or effect is left out and the
// operation goes on; a missing follow camera leaves the camera where it is while the rest of the
// garage works. An empty catalogue, an index or colour number outside its list, a vehicle without
// an animator for the power test, and a missing screen manager or ad controller end the operation
// with nothing changed. Play without an ad controller simply shows no interstitial. Main thread
// only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/ads/AdsResult.h"
#include "game/garage/VehicleStats.h"
#include "game/garage/Vehicles.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class GarageLinks;

namespace Platform {
class AudioSource;
class Animator;
}  // namespace Platform

class VehicleSelection : public Platform::Component {
public:
    // The garage singleton: the first garage created (or a newer one once that was destroyed).
    // It is taken when the component is made, not when it wakes: the garage screen waits
    // inactive until it is first opened, and the reset button needs its spawn point before.
    static Platform::Ref<VehicleSelection> Instance;

    VehicleSelection();

    // Scene-editor fields.
    std::vector<Vehicles> vehiclesList;  // the catalogue, at least one entry
    VehicleStats characterStats;
    Platform::Ref<Platform::Text> totalEarningTxt;  // the cash balance
    Platform::Ref<Platform::Text> vehiclePrice;     // price or state of the displayed vehicle
    // "UI_Buttons": shown and hidden by the garage.
    Platform::Ref<Platform::Button> playButton;
    Platform::Ref<Platform::Button> BuyButton;
    Platform::Ref<Platform::Button> RewardedButton;
    Platform::Ref<Platform::Button> upgradeButton;
    Platform::Ref<Platform::Button> UnlockPaintsButton;
    // "Button Sounds".
    Platform::AudioClipRef nextButtonSound;
    Platform::AudioClipRef backButtonSound;
    Platform::AudioClipRef loseSound;
    // "Panels": shown for 2 s when a purchase is refused; the screen Back returns to.
    Platform::Ref<Platform::SceneObject> insufficientCash;
    Platform::Ref<Platform::SceneObject> previousScreen;
    // "Lock Image": shown while the displayed vehicle is locked / unlocked (the paint choices).
    Platform::Ref<Platform::Image> Lock;
    Platform::Ref<Platform::Image> ColorPlate;
    // "Vehicle": true shows every vehicle at defaultSpawnPoint with a fixed camera; false shows
    // each at its own spawnPoint with a camera that slides to it. defaultSpawnPoint is also
    // where GameManager.ResetVehicle puts the player's car.
    bool useStaticPosition = false;
    Platform::Ref<Platform::SceneObject> defaultSpawnPoint;
    // "Camera Slider Setting": how fast the camera closes in on its target (per second).
    float smoothSpeed = 5.0f;
    // Played on a successful purchase, and on Play.
    std::vector<Platform::Ref<Platform::ParticleSystem>> unlockParticles;
    Platform::Ref<Platform::ParticleSystem> directionParticle;

    // Runtime state.
    bool isLocked = false;
    int32_t activeVehicleIdx = 0;
    int32_t previousVehicleIdx = 0;
    int32_t vehicleIndex = 0;
    // Camera target: x and z are used; the camera height is fixed at 1.7.
    Platform::Vector3 lastPlayerPosition{0, 0, 0};
    Platform::Ref<Platform::AudioSource> audioSource;
    // The number of the power animation last started by TestPower.
    int32_t powerState = 0;

    // Unlocks vehicle 0 (and takes the singleton slot if it is free again).
    void Awake() override;
    // Cash text, time scale 1, camera target from vehicle 0, then SetInitialSettings.
    void Start() override;
    // Slides the camera (spawn-point mode only).
    void LateUpdate() override;
    // Remembers the player's car.
    void OnEnable() override;
    // Indexes back to 0; drag-to-turn off; unless Play handed the displayed car over, the
    // remembered car is the one left active. Texts stay as they are.
    void OnDisable() override;

    // Browsing (bound to controls).
    void SetInitialSettings();
    void NextObject();
    void PreviousObject();
    void SelectObject(int _index);
    void Back();

    // Play and ownership (bound to controls).
    void Play();
    void BuyItem();
    void UnlockWithVideo();
    void UpgradeVehicle();
    void UnlockVehiclePaints();
    void UnlockAllVehicles();
    void SetVehicleColor(int colorNum);
    void TestPower(int P);

    // The body of GameManager.ResetVehicle: clears the level-over latch, stops the active
    // player vehicle (linear velocity only: a spinning car keeps spinning) and puts it at the
    // garage's defaultSpawnPoint, world position and rotation in one step. With no garage, no
    // spawn point or no active vehicle, an error names what is missing and the car stays put.
    static void ResetPlayerVehicle();

    static constexpr std::string_view PaintsKey = "UnlockPaintsButton";
    static constexpr std::string_view PowerParameter = "SuperPower";
    static constexpr std::string_view PaintProperty = "_DiffuseColor";

    static void Reflect(Platform::TypeBuilder<VehicleSelection>& t);

private:
    // Browsing and display.
    void Browse(int32_t step);
    void UpdateInfo();
    void UpdateStats();
    void LockFree();
    void moveCamera();
    void SetPriceForBrowsing();
    void SetCashText();
    void PlaceAtDisplayPoint(int32_t index, bool withRotation, const char* operation);
    // Switches the vehicle's drag-to-turn (TouchRotateObject), if it has one.
    static void SetDragToTurn(Platform::SceneObject& vehicle, bool on);
    Vehicles* Entry(int32_t index, const char* operation);
    Platform::SceneObject* VehicleAt(int32_t index, const char* operation);
    Platform::SceneObject* DisplayPoint(const Vehicles& entry, const char* operation);
    Platform::Component* MainCamera(const char* operation);
    static GarageLinks* Links();

    // Ownership.
    void Wait();
    void TestOff();
    void RefuseItem();
    void OnVideoReward(AdsResult result);
    void OnUpgradeReward(AdsResult result);
    void OnPaintsReward(AdsResult result);
    void ShowRewarded(const char* operation, void (VehicleSelection::*handler)(AdsResult));
    Platform::Animator* AnimatorOf(int32_t index, const char* operation);

    // Checks and small helpers.
    bool HasCatalogue(const char* operation) const;
    bool IsSet(std::string_view key) const;
    void Missing(const char* operation, std::string_view what) const;
    void PlayOnce(const Platform::AudioClipRef& clip, const char* name);
    template <class T>
    void Show(const Platform::Ref<T>& element, bool shown, const char* name);
    void SetText(const Platform::Ref<Platform::Text>& text, std::string_view value,
                 const char* name);
    void Fill(const Platform::Ref<Platform::Image>& bar, float amount, const char* name);
    void PlayEffect(const Platform::Ref<Platform::ParticleSystem>& effect, const char* name);

    // The catalogue index of the car the player drives, as it stands now (an owned one).
    int32_t DrivenVehicle();
    // Leaving without Play: the driven car is the one left active.
    void GiveBackDrivenCar();
    bool IsOwned(int32_t index) const;

    bool cameraMissingReported_ = false;
    // The player's car when the garage opened, and whether Play has handed another over since.
    int32_t drivenIdx_ = 0;
    bool handedOver_ = false;
};
