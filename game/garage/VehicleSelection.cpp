/*
 * Runs the garage as a cursor over vehiclesList. Browsing moves the cursor, swaps the active
 * vehicle and refreshes the display in a fixed order: the price, then UpdateInfo, then
 * UpdateStats, where a later step may overwrite the price text of an earlier one. Ownership,
 * upgrades and paints are kept as markers in the preference store; isLocked is a copy that
 * UpdateInfo refreshes. Play hands the chosen car to driving, while closing the garage otherwise
 * brings back the car driven before. Empty references are logged and skipped, so one unset slot
 * does not stop the rest.
 */
#include "game/garage/VehicleSelection.h"

#include <algorithm>

#include "game/ads/AdsController.h"
#include "game/garage/GameManagerLinks.h"
#include "game/garage/GarageLinks.h"
#include "game/garage/TouchRotateObject.h"
#include "game/state/GlobalManager.h"
#include "game/ui/UIManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MethodTable.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Animator.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

using Global::GlobalManager;
using Platform::SceneObject;

// Gives the static ResetPlayerVehicle an object to work on. The first garage constructed takes it,
// and later ones leave it alone while it is set.
Platform::Ref<VehicleSelection> VehicleSelection::Instance;

namespace {

// World height the camera glides to in moveCamera, whatever the height of the vehicle on show.
constexpr float kCameraHeight = 1.7f;
constexpr const char* kWatchVideo = "Watch Video Ad";
constexpr const char* kOpen = "Open";
constexpr const char* kFullUpgraded = "Full Upgraded";

// Used for logging only. The switch has no default, so a value outside the enum falls through to
// "Unknown".
const char* ResultName(AdsResult result) {
    switch (result) {
        case AdsResult::Failed:
            return "Failed";
        case AdsResult::Skipped:
            return "Skipped";
        case AdsResult::Finished:
            return "Finished";
    }
    return "Unknown";
}

}  // namespace

// --- life cycle -------------------------------------------------------------------------------

VehicleSelection::VehicleSelection() {
    if (!Instance)
        Instance = Platform::Ref<VehicleSelection>(this);
}

void VehicleSelection::Awake() {
    // Claims the slot again in case it was taken at construction time and has become empty since.
    if (!Instance)
        Instance = Platform::Ref<VehicleSelection>(this);
    // The delayed hides are invoked by name, so they must be known by name even when the scene
    // types were never registered (tests, code-built scenes).
    static const bool named = [] {
        Platform::MethodTable::Register<VehicleSelection>("Wait", &VehicleSelection::Wait);
        Platform::MethodTable::Register<VehicleSelection>("TestOff", &VehicleSelection::TestOff);
        return true;
    }();
    (void)named;
    // The first vehicle is always owned, even if its flag was cleared.
    Platform::Prefs::SetInt(GlobalManager::VehicleKey(0), GlobalManager::Marker);
}

// Start refreshes the cash, restores normal time and fetches the audio source before
// SetInitialSettings builds the display. The order matters for the camera target, which is read
// from the first vehicle before the vehicles are moved.
void VehicleSelection::Start() {
    SetCashText();
    // moveCamera scales its step by DeltaTime, so a time scale of 0 left over from a pause would
    // hold the camera still.
    Platform::Time::SetTimeScale(1);
    isLocked = false;
    audioSource = Platform::Ref<Platform::AudioSource>(GetComponent<Platform::AudioSource>());
    if (!audioSource)
        Missing("Start", "an AudioSource on the garage's object");
    if (SceneObject* first = VehicleAt(activeVehicleIdx, "Start")) {
        const Platform::Vector3 p = first->GetTransform().Position();
        // The camera target sits beside and in front of the car by fixed world offsets: a car at x
        // = 10, z = 20 gives 11 and 25.5. Browsing later updates x only, so z keeps the value set
        // here.
        lastPlayerPosition.x = p.x + 1.0f;
        lastPlayerPosition.z = p.z + 5.5f;
    }
    SetInitialSettings();
}

// Runs after the frame's updates. With a static display point every vehicle appears in the same
// place, so the camera need not follow.
void VehicleSelection::LateUpdate() {
    if (!useStaticPosition)
        moveCamera();
}

// Records which car was being driven before SetInitialSettings switches all the catalogue vehicles
// off, since OnDisable needs it to undo that. The hand-over flag starts false on each opening and
// is set by Play alone.
void VehicleSelection::OnEnable() {
    handedOver_ = false;
    drivenIdx_ = DrivenVehicle();
}

void VehicleSelection::OnDisable() {
    // The cursors go back to the first vehicle on every close, even when the early return below is
    // taken.
    activeVehicleIdx = 0;
    previousVehicleIdx = 0;
    vehicleIndex = 0;
    // Nothing to put back while the scene itself goes away.
    const Platform::Scene* scene = GetSceneObject().GetScene();
    if (scene && !scene->IsLoaded())
        return;
    // Drag-to-turn belongs to the display only, so it is taken off every vehicle, including those
    // never shown.
    for (Vehicles& entry : vehiclesList) {
        if (entry.Vehicle)
            SetDragToTurn(*entry.Vehicle, false);
    }
    // After Play the chosen car must stay active; in the other cases the hiding done for the
    // display is undone.
    if (!handedOver_)
        GiveBackDrivenCar();
}

// Prefers the vehicle registry's active car, provided it is in the catalogue and owned, then the
// last chosen index under the same conditions, then 0. The result is never negative, so users need
// only check the upper bound.
int32_t VehicleSelection::DrivenVehicle() {
    const Platform::CarController* car = Platform::VehicleRegistry::Current().ActivePlayerVehicle();
    for (int32_t i = 0; car && i < int32_t(vehiclesList.size()); ++i) {
        if (vehiclesList[size_t(i)].Vehicle.Get() == &car->GetSceneObject() && IsOwned(i))
            return i;
    }
    const int32_t last = GlobalManager::currentVehicle;
    if (last >= 0 && last < int32_t(vehiclesList.size()) && IsOwned(last))
        return last;
    return 0;
}

void VehicleSelection::GiveBackDrivenCar() {
    // With an empty catalogue drivenIdx_ is 0 and 0 < 0 fails, which gives null and leaves
    // everything as it is.
    SceneObject* driven = drivenIdx_ < int32_t(vehiclesList.size())
                              ? vehiclesList[size_t(drivenIdx_)].Vehicle.Get()
                              : nullptr;
    if (!driven)
        return;
    // The others go off before the driven car comes on, so two catalogue cars are not active
    // together in between.
    for (Vehicles& entry : vehiclesList) {
        if (entry.Vehicle && entry.Vehicle.Get() != driven)
            entry.Vehicle->SetActive(false);
    }
    driven->SetActive(true);
}

bool VehicleSelection::IsOwned(int32_t index) const {
    // The view is used up inside this expression, while the temporary key text it comes from still
    // exists.
    return IsSet(GlobalManager::VehicleKeyText(index).View());
}

// --- browsing ---------------------------------------------------------------------------------

void VehicleSelection::SetInitialSettings() {
    // Checked first because the code below treats index 0 as a real entry.
    if (!HasCatalogue("SetInitialSettings"))
        return;
    // All three cursors start together on vehicle 0, which Awake marks as owned. That is why no
    // price is written here: UpdateInfo puts "Open" in its place.
    previousVehicleIdx = vehicleIndex = activeVehicleIdx = 0;
    Show(insufficientCash, false, "insufficientCash");

    // The garage moves the camera itself while it is open.
    Platform::Component* camera = MainCamera("SetInitialSettings");
    // Otherwise the follow camera would go on steering the same transform that is set below and
    // moved by moveCamera.
    if (camera)
        camera->SetEnabled(false);

    // Every vehicle is hidden and put in place first, and only then is the active one shown. An
    // entry without a Vehicle is logged and passed over. The rotation is applied too, which clears
    // any turn the player gave the car on an earlier visit.
    for (int32_t i = 0; i < int32_t(vehiclesList.size()); ++i) {
        if (SceneObject* vehicle = VehicleAt(i, "SetInitialSettings")) {
            vehicle->SetActive(false);
            PlaceAtDisplayPoint(i, true, "SetInitialSettings");
            SetDragToTurn(*vehicle, true);
        }
    }
    if (SceneObject* shown = VehicleAt(activeVehicleIdx, "SetInitialSettings"))
        shown->SetActive(true);

    // The camera jumps to its starting pose here; from then on moveCamera changes only its
    // position, so this rotation stays.
    if (camera) {
        GarageLinks* links = Links();
        SceneObject* start = links ? links->CameraInitPos() : nullptr;
        if (start) {
            const Platform::Transform& s = start->GetTransform();
            camera->GetTransform().SetPositionAndRotation(s.Position(), s.Rotation());
        } else {
            Missing("SetInitialSettings", "the game manager's cameraInitPos");
        }
    }
    UpdateInfo();
    UpdateStats();
}

void VehicleSelection::NextObject() {
    Browse(+1);
}

void VehicleSelection::PreviousObject() {
    Browse(-1);
}

// Shared by both arrows; the sign of step picks the direction and the name used in log messages.
// The cursor moves first, then the vehicles are swapped, and the texts come last because they read
// the new cursor.
void VehicleSelection::Browse(int32_t step) {
    const char* operation = step > 0 ? "NextObject" : "PreviousObject";
    if (!HasCatalogue(operation))
        return;
    PlayOnce(nextButtonSound, "nextButtonSound");
    const int32_t last = int32_t(vehiclesList.size()) - 1;
    // Remembered before the move so that the right vehicle is hidden. With 3 vehicles and the
    // cursor on 1, a step of +1 gives previous 1 and active 2; another gives clamp(3, 0, 2) = 2
    // for both.
    previousVehicleIdx = vehicleIndex;
    // No wrap-around: the ends of the list hold.
    vehicleIndex = activeVehicleIdx = std::clamp(vehicleIndex + step, 0, last);
    previousVehicleIdx = std::clamp(previousVehicleIdx, 0, last);

    // Only the position is set, so a turn the player gave this car by dragging survives browsing
    // away and back.
    PlaceAtDisplayPoint(activeVehicleIdx, false, operation);
    // At an end this hides and re-shows the same vehicle, which stays visible.
    if (SceneObject* before = VehicleAt(previousVehicleIdx, operation))
        before->SetActive(false);
    if (SceneObject* shown = VehicleAt(activeVehicleIdx, operation))
        shown->SetActive(true);

    // Writes the price even for an owned car; UpdateInfo then replaces it with "Open", and
    // UpdateStats with "Full Upgraded" where that applies. Calling it after them would bring the
    // number back.
    SetPriceForBrowsing();
    if (SceneObject* cursor = VehicleAt(vehicleIndex, operation))
        lastPlayerPosition.x = cursor->GetTransform().Position().x + 1.0f;
    UpdateInfo();
    UpdateStats();
}

// Jumps straight to one vehicle. The range check comes before the sound and before any state
// changes, so a bad index leaves the display as it was. Unlike Browse it rejects such an index and
// does not clamp it.
void VehicleSelection::SelectObject(int _index) {
    if (!HasCatalogue("SelectObject"))
        return;
    if (_index < 0 || _index >= int32_t(vehiclesList.size())) {
        Platform::Log::Error("[garage] SelectObject: vehicle " + std::to_string(_index) +
                             " is outside the catalogue of " + std::to_string(vehiclesList.size()) +
                             " on " + DebugName());
        return;
    }
    PlayOnce(nextButtonSound, "nextButtonSound");
    if (Platform::CarController* car = Platform::VehicleRegistry::Current().ActivePlayerVehicle())
        car->SetLowBeam(true);
    else
        Missing("SelectObject", "the active player vehicle (headlights)");

    // One vehicle on show: the one shown before goes, the chosen one comes to its display point.
    if (activeVehicleIdx != _index) {
        if (SceneObject* before = VehicleAt(activeVehicleIdx, "SelectObject"))
            before->SetActive(false);
    }
    PlaceAtDisplayPoint(_index, false, "SelectObject");
    // The three cursors are set together: UpdateInfo and Play read activeVehicleIdx, while Browse
    // and SetVehicleColor read vehicleIndex.
    activeVehicleIdx = previousVehicleIdx = vehicleIndex = _index;
    if (SceneObject* shown = VehicleAt(_index, "SelectObject")) {
        shown->SetActive(true);
        lastPlayerPosition.x = shown->GetTransform().Position().x + 1.0f;
    }
    SetPriceForBrowsing();
    UpdateInfo();
    UpdateStats();
}

// Deactivating the garage's object leads to OnDisable, which resets the cursors and, since Play
// did not hand over a car, restores the driven one. The previous screen is shown only after that.
void VehicleSelection::Back() {
    PlayOnce(backButtonSound, "backButtonSound");
    GetSceneObject().SetActive(false);
    if (previousScreen)
        previousScreen->SetActive(true);
    else
        Missing("Back", "previousScreen");
}

// --- display ----------------------------------------------------------------------------------

void VehicleSelection::LockFree() {
    // Compares with the stored flag each time, so a purchase shows up as soon as UpdateInfo runs
    // again.
    isLocked = !IsOwned(activeVehicleIdx);
}

// Derives every button's visibility from four facts: locked, unlocked by video, upgraded and
// paints owned. A locked video vehicle, for example, shows Lock and RewardedButton and hides the
// other five; an owned one without upgrade or paints shows playButton, upgradeButton,
// UnlockPaintsButton and ColorPlate. Must run after anything that changes ownership, because it
// also refreshes isLocked.
void VehicleSelection::UpdateInfo() {
    if (!HasCatalogue("UpdateInfo"))
        return;
    LockFree();
    const Vehicles* entry = Entry(activeVehicleIdx, "UpdateInfo");
    const bool video = entry && entry->UnlockWithVideo;
    const bool upgraded = IsSet(GlobalManager::VehicleUpgradedKeyText(activeVehicleIdx).View());
    // Paints have a single key with no index, so one unlock covers every vehicle.
    const bool paints = IsSet(PaintsKey);
    Show(Lock, isLocked, "Lock");
    Show(playButton, !isLocked, "playButton");
    Show(RewardedButton, isLocked && video, "RewardedButton");
    Show(BuyButton, isLocked && !video, "BuyButton");
    Show(upgradeButton, !isLocked && !upgraded, "upgradeButton");
    Show(UnlockPaintsButton, !isLocked && !paints, "UnlockPaintsButton");
    Show(ColorPlate, !isLocked, "ColorPlate");
    // For a locked vehicle the text is left alone, so the price written by SetPriceForBrowsing
    // stays visible.
    if (!isLocked)
        SetText(vehiclePrice, kOpen, "vehiclePrice");
    SetCashText();
}

void VehicleSelection::UpdateStats() {
    const Vehicles* entry = Entry(activeVehicleIdx, "UpdateStats");
    if (!entry)
        return;
    SetText(characterStats.VehicleName, entry->VehicleName, "characterStats.VehicleName");
    const bool upgraded = IsSet(GlobalManager::VehicleUpgradedKeyText(activeVehicleIdx).View());
    const SpecificationsValue& specs = entry->specificationValues;
    Fill(characterStats.SpecsBar1, upgraded ? 1.0f : specs.Specs1, "characterStats.SpecsBar1");
    Fill(characterStats.SpecsBar2, upgraded ? 1.0f : specs.Specs2, "characterStats.SpecsBar2");
    Fill(characterStats.SpecsBar3, upgraded ? 1.0f : specs.Specs3, "characterStats.SpecsBar3");
    // Comes after UpdateInfo's "Open" in the refresh order, so it has the last word on the price
    // text.
    if (upgraded)
        SetText(vehiclePrice, kFullUpgraded, "vehiclePrice");
}

// Moves the camera a share of the remaining distance each frame, so it starts fast and slows as it
// gets near. It changes the position only and reads the target that Start, Browse and SelectObject
// keep in lastPlayerPosition.
void VehicleSelection::moveCamera() {
    GarageLinks* links = Links();
    Platform::Component* camera = links ? links->FollowCamera() : nullptr;
    if (!camera) {
        // Every frame would repeat it: said once until a camera turns up.
        if (!cameraMissingReported_)
            Missing("moveCamera", "the game manager's follow camera");
        cameraMissingReported_ = true;
        return;
    }
    cameraMissingReported_ = false;
    // A smoothSpeed of 5 and a frame of 0.02 s give t = 0.1, a tenth of the way. The clamp at 1
    // keeps a long frame from overshooting the target.
    const float t = std::clamp(smoothSpeed * Platform::Time::DeltaTime(), 0.0f, 1.0f);
    Platform::Transform& transform = camera->GetTransform();
    const Platform::Vector3 target{lastPlayerPosition.x, kCameraHeight, lastPlayerPosition.z};
    const Platform::Vector3 from = transform.Position();
    transform.SetPosition(from + (target - from) * t);
}

// Writes what the vehicle costs without looking at ownership; the callers run UpdateInfo
// afterwards to correct it for owned cars.
void VehicleSelection::SetPriceForBrowsing() {
    const Vehicles* entry = Entry(activeVehicleIdx, "vehiclePrice");
    if (!entry)
        return;
    SetText(vehiclePrice,
            entry->UnlockWithVideo ? kWatchVideo : std::to_string(entry->VehiclePrice),
            "vehiclePrice");
}

void VehicleSelection::SetCashText() {
    SetText(totalEarningTxt, std::to_string(GlobalManager::Cash()), "totalEarningTxt");
}

// Puts a vehicle on its display point and stops it. The helpers have already logged what is
// missing when this returns early, and the vehicle then keeps its place and its speed.
void VehicleSelection::PlaceAtDisplayPoint(int32_t index, bool withRotation,
                                           const char* operation) {
    Vehicles* entry = Entry(index, operation);
    SceneObject* vehicle = VehicleAt(index, operation);
    if (!entry || !vehicle)
        return;
    SceneObject* point = DisplayPoint(*entry, operation);
    if (!point)
        return;
    const Platform::Transform& p = point->GetTransform();
    if (withRotation)
        vehicle->GetTransform().SetPositionAndRotation(p.Position(), p.Rotation());
    else
        vehicle->GetTransform().SetPosition(p.Position());
    // A car on show stands still: one brought back from driving would otherwise roll off its
    // display point with the speed it had (a body keeps its velocity while it is inactive).
    if (auto* body = vehicle->GetComponent<Platform::RigidBody>()) {
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
}

// Bounds-checked access to the catalogue that logs and returns null for a bad index. The pointer
// goes into the vector itself, so it must not be kept across a change to vehiclesList.
Vehicles* VehicleSelection::Entry(int32_t index, const char* operation) {
    if (index < 0 || index >= int32_t(vehiclesList.size())) {
        Platform::Log::Error(std::string("[garage] ") + operation + ": no catalogue entry " +
                             std::to_string(index) + " on " + DebugName());
        return nullptr;
    }
    return &vehiclesList[size_t(index)];
}

// Null means either a bad index or an entry with no Vehicle. Both are logged here under the
// caller's operation name, so callers can skip without a message of their own.
SceneObject* VehicleSelection::VehicleAt(int32_t index, const char* operation) {
    Vehicles* entry = Entry(index, operation);
    if (!entry)
        return nullptr;
    if (!entry->Vehicle) {
        Missing(operation, "the Vehicle of catalogue entry " + std::to_string(index) + " (" +
                               entry->VehicleName + ")");
        return nullptr;
    }
    return entry->Vehicle.Get();
}

// With useStaticPosition all vehicles share defaultSpawnPoint; otherwise each entry has its own
// spawnPoint and the camera travels between them. May return null, after logging it.
SceneObject* VehicleSelection::DisplayPoint(const Vehicles& entry, const char* operation) {
    if (useStaticPosition) {
        if (!defaultSpawnPoint)
            Missing(operation, "defaultSpawnPoint");
        return defaultSpawnPoint.Get();
    }
    if (!entry.spawnPoint)
        Missing(operation, "the spawnPoint of " + entry.VehicleName);
    return entry.spawnPoint.Get();
}

Platform::Component* VehicleSelection::MainCamera(const char* operation) {
    Platform::Component* camera = Links()->FollowCamera();
    if (!camera)
        Missing(operation, "the game manager's follow camera");
    return camera;
}

// Never returns null: an installed service wins, and otherwise one static fallback reads the game
// manager. The service is asked for on each call, so one installed later takes effect at once.
GarageLinks* VehicleSelection::Links() {
    Platform::Engine* engine = Platform::Engine::Current();
    if (GarageLinks* installed = engine ? engine->GetService<GarageLinks>() : nullptr)
        return installed;
    static GameManagerLinks gameManager;
    return &gameManager;
}

// --- play and ownership -----------------------------------------------------------------------

void VehicleSelection::Play() {
    if (!HasCatalogue("Play"))
        return;
    PlayOnce(nextButtonSound, "nextButtonSound");
    // On a locked vehicle the press becomes an attempt to buy and ends there; even after a
    // successful purchase, driving takes another press.
    if (isLocked) {
        BuyItem();
        return;
    }
    Platform::Prefs::SetInt(GlobalManager::VehicleKey(activeVehicleIdx), GlobalManager::Marker);
    GlobalManager::currentVehicle = activeVehicleIdx;
    // Set before the screen switch below, so that OnDisable, if the switch closes the garage,
    // leaves the chosen car active. The index is saved earlier for the same reason, as OnDisable
    // resets it to 0.
    handedOver_ = true;
    // Driving, a touch that happens to land on the car must not spin it round.
    if (SceneObject* driven = VehicleAt(activeVehicleIdx, "Play"))
        SetDragToTurn(*driven, false);
    PlayEffect(directionParticle, "directionParticle");
    auto& ui = Game::UI::UIManager::Instance;
    if (!ui) {
        Missing("Play", "the screen manager (UIManager) for the gameplay screen");
        return;
    }
    // The ad request follows the switch and is optional: without an ad controller nothing is
    // logged and play simply goes on.
    ui->ActivateScreen(ui->gameplayScreen);
    if (auto& ads = Velkar::Ads::AdsController::Instance)
        ads->ShowInterstitialAd();
}

// Buys the vehicle on show, or refuses when it costs too much or is already owned. Reached from
// Play, from the buy control and from the answer to a rewarded video, so it checks ownership
// itself and does not rely on which buttons are visible.
void VehicleSelection::BuyItem() {
    Vehicles* entry = Entry(activeVehicleIdx, "BuyItem");
    if (!entry)
        return;
    const std::string key = GlobalManager::VehicleKey(activeVehicleIdx);
    // Having exactly the price is enough: with a price of 800, cash of 799 is refused and 800
    // passes. Video vehicles skip the cash test.
    const bool unaffordable =
        !entry->UnlockWithVideo && GlobalManager::Cash() < entry->VehiclePrice;
    const bool owned = Platform::Prefs::GetInt(key, 0) != 0;
    if (unaffordable || owned) {
        RefuseItem();
        return;
    }
    {
        // The price and the car in one commit: a crash between them would keep the money and
        // lose the car. A video vehicle costs nothing.
        Platform::PrefsTransaction purchase;
        if (!entry->UnlockWithVideo)
            GlobalManager::AddCash(-entry->VehiclePrice);
        Platform::Prefs::SetInt(key, GlobalManager::Marker);
    }
    // Runs after the block has closed the transaction, so the buttons and the cash text show the
    // finished purchase.
    UpdateInfo();
    for (size_t i = 0; i < unlockParticles.size(); ++i)
        PlayEffect(unlockParticles[i], "unlockParticles");
}

// Shows the refusal for both reasons, including a vehicle that is already owned, and asks for Wait
// by name to hide the message after 2 seconds.
void VehicleSelection::RefuseItem() {
    PlayOnce(loseSound, "loseSound");
    Show(insufficientCash, true, "insufficientCash");
    Invoke("Wait", 2.0f);
}

void VehicleSelection::Wait() {
    Show(insufficientCash, false, "insufficientCash");
}

void VehicleSelection::UnlockWithVideo() {
    ShowRewarded("UnlockWithVideo", &VehicleSelection::OnVideoReward);
}

void VehicleSelection::UpgradeVehicle() {
    ShowRewarded("UpgradeVehicle", &VehicleSelection::OnUpgradeReward);
}

void VehicleSelection::UnlockVehiclePaints() {
    ShowRewarded("UnlockVehiclePaints", &VehicleSelection::OnPaintsReward);
}

// The common path for the three rewarded requests. Each passes its own handler, which alone
// decides what a skipped or failed video means. Nothing is granted here, and without an ad
// controller the handler is never called.
void VehicleSelection::ShowRewarded(const char* operation,
                                    void (VehicleSelection::*handler)(AdsResult)) {
    auto& ads = Velkar::Ads::AdsController::Instance;
    if (!ads) {
        Missing(operation, "the ad controller (AdsController) for the rewarded video");
        return;
    }
    // The reward may come long after the request: it acts on the garage as it is then, and not
    // at all once the garage is gone.
    Platform::Ref<VehicleSelection> self(this);
    ads->ShowRewardedAd([self, handler](AdsResult result) {
        if (VehicleSelection* garage = self.Get())
            (garage->*handler)(result);
    });
}

void VehicleSelection::OnVideoReward(AdsResult) {
    // Any answer unlocks: the network's verdict is not second-guessed for video vehicles.
    BuyItem();
}

// Grants the upgrade only for a video watched to the end, and only if the vehicle on show at that
// moment is owned; other results are just logged.
void VehicleSelection::OnUpgradeReward(AdsResult result) {
    if (result != AdsResult::Finished) {
        Platform::Log::Info(ResultName(result));
        return;
    }
    if (!IsSet(GlobalManager::VehicleKey(activeVehicleIdx)))
        return;
    Platform::Prefs::SetInt(GlobalManager::VehicleUpgradedKey(activeVehicleIdx),
                            GlobalManager::Marker);
    Fill(characterStats.SpecsBar1, 1.0f, "characterStats.SpecsBar1");
    Fill(characterStats.SpecsBar2, 1.0f, "characterStats.SpecsBar2");
    Fill(characterStats.SpecsBar3, 1.0f, "characterStats.SpecsBar3");
    Show(upgradeButton, false, "upgradeButton");
    // Run after the flag is stored, because it reads that flag to choose full bars and the "Full
    // Upgraded" text.
    UpdateStats();
}

// Needs a finished video like the upgrade does, but no ownership check, since the paints key is
// not tied to a vehicle.
void VehicleSelection::OnPaintsReward(AdsResult result) {
    if (result != AdsResult::Finished) {
        Platform::Log::Info(ResultName(result));
        return;
    }
    Platform::Prefs::SetInt(std::string(PaintsKey), GlobalManager::Marker);
    Show(UnlockPaintsButton, false, "UnlockPaintsButton");
}

void VehicleSelection::UnlockAllVehicles() {
    if (!HasCatalogue("UnlockAllVehicles"))
        return;
    // Stays open until the method returns, so all the flags written in the loop belong to one
    // transaction.
    Platform::PrefsTransaction unlockAll;
    for (int32_t i = 0; i < int32_t(vehiclesList.size()); ++i)
        Platform::Prefs::SetInt(GlobalManager::VehicleKey(i), GlobalManager::Marker);
}

// Paints only an unlocked vehicle; isLocked is the value from the last UpdateInfo. The index, then
// the material, are checked before use. The colour goes to the entry's own vehicleMat and is not
// written to the preferences here.
void VehicleSelection::SetVehicleColor(int colorNum) {
    if (isLocked)
        return;
    Vehicles* entry = Entry(vehicleIndex, "SetVehicleColor");
    if (!entry)
        return;
    if (colorNum < 0 || colorNum >= int(entry->vehicleColor.size())) {
        Platform::Log::Error("[garage] SetVehicleColor: colour " + std::to_string(colorNum) +
                             " is outside the " + std::to_string(entry->vehicleColor.size()) +
                             " colours of " + entry->VehicleName + " on " + DebugName());
        return;
    }
    if (!entry->vehicleMat) {
        Missing("SetVehicleColor", "the vehicleMat of " + entry->VehicleName);
        return;
    }
    entry->vehicleMat->SetColor(PaintProperty, entry->vehicleColor[size_t(colorNum)]);
}

// Turns on one numbered animation flag and arranges for TestOff to clear it a second later. P is
// joined to the parameter name, so 2 sets the flag ending in 2, and PowerShow on the same object
// can react to it.
void VehicleSelection::TestPower(int P) {
    Platform::Animator* animator = AnimatorOf(activeVehicleIdx, "TestPower");
    if (!animator)
        return;
    // Kept in a member because TestOff is invoked by name and takes no arguments.
    powerState = P;
    animator->SetBool(std::string(PowerParameter) + std::to_string(P), true);
    Invoke("TestOff", 1.0f);
}

void VehicleSelection::TestOff() {
    if (Platform::Animator* animator = AnimatorOf(activeVehicleIdx, "TestOff"))
        animator->SetBool(std::string(PowerParameter) + std::to_string(powerState), false);
}

// Looks the Animator up on the vehicle's own object and logs its absence with the object's path,
// so the entry at fault can be found in the scene.
Platform::Animator* VehicleSelection::AnimatorOf(int32_t index, const char* operation) {
    SceneObject* vehicle = VehicleAt(index, operation);
    if (!vehicle)
        return nullptr;
    auto* animator = vehicle->GetComponent<Platform::Animator>();
    if (!animator)
        Missing(operation, "an Animator on " + vehicle->Path());
    return animator;
}

// Static, so it can be called without a garage at hand; it works through Instance and moves the
// car being driven, not the one on show. Without a garage, a spawn point or an active car it logs
// and leaves the car where it is, though isOver has already been cleared.
void VehicleSelection::ResetPlayerVehicle() {
    GlobalManager::isOver = false;
    if (!Instance) {
        Platform::Log::Error("[garage] ResetVehicle: no garage (VehicleSelection) in the scene");
        return;
    }
    if (!Instance->defaultSpawnPoint) {
        Instance->Missing("ResetVehicle", "defaultSpawnPoint");
        return;
    }
    Platform::CarController* car = Platform::VehicleRegistry::Current().ActivePlayerVehicle();
    if (!car) {
        Instance->Missing("ResetVehicle", "the active player vehicle");
        return;
    }
    SceneObject* vehicle = &car->GetSceneObject();
    // Linear velocity only: a car that was spinning keeps its spin.
    if (auto* body = vehicle->GetComponent<Platform::RigidBody>())
        body->SetVelocity({0, 0, 0});
    const Platform::Transform& spawn = Instance->defaultSpawnPoint->GetTransform();
    vehicle->GetTransform().SetPositionAndRotation(spawn.Position(), spawn.Rotation());
}

// --- helpers ----------------------------------------------------------------------------------

void VehicleSelection::SetDragToTurn(SceneObject& vehicle, bool on) {
    // Drag-to-turn is optional: a vehicle without the component is skipped with no message.
    if (auto* turn = vehicle.GetComponent<TouchRotateObject>())
        turn->SetEnabled(on);
}

bool VehicleSelection::HasCatalogue(const char* operation) const {
    if (!vehiclesList.empty())
        return true;
    Platform::Log::Error(std::string("[garage] ") + operation +
                         ": the catalogue (vehiclesList) of " + DebugName() + " is empty");
    return false;
}

// Only the exact marker value counts as set. A key that was never written reads as the default 0.
bool VehicleSelection::IsSet(std::string_view key) const {
    return Platform::Prefs::GetInt(key, 0) == GlobalManager::Marker;
}

// Reports and nothing more; each caller decides whether to stop or carry on without the missing
// part.
void VehicleSelection::Missing(const char* operation, std::string_view what) const {
    Platform::Log::Error(std::string("[garage] ") + operation + ": " + std::string(what) +
                         " is missing on " + DebugName());
}

void VehicleSelection::PlayOnce(const Platform::AudioClipRef& clip, const char* name) {
    if (!clip) {
        Missing("sound", name);
        return;
    }
    // A control may call in before the garage first ran (the button that opens it).
    if (!audioSource)
        audioSource = Platform::Ref<Platform::AudioSource>(GetComponent<Platform::AudioSource>());
    if (!audioSource) {
        Missing("sound", "the AudioSource for " + std::string(name));
        return;
    }
    audioSource->PlayOneShot(clip);
}

// Accepts either a scene object or a component and switches the whole object in both cases. The
// choice is made at compile time, so each instantiation uses only the call that suits its type.
template <class T>
void VehicleSelection::Show(const Platform::Ref<T>& element, bool shown, const char* name) {
    if (!element) {
        Missing("display", name);
        return;
    }
    if constexpr (std::is_same_v<T, SceneObject>)
        element->SetActive(shown);
    else
        element->GetSceneObject().SetActive(shown);
}

void VehicleSelection::SetText(const Platform::Ref<Platform::Text>& text, std::string_view value,
                               const char* name) {
    if (text)
        text->SetText(value);
    else
        Missing("display", name);
}

// The amount is a fraction passed on as it is, with 1.0 for a full bar; no clamping happens here.
void VehicleSelection::Fill(const Platform::Ref<Platform::Image>& bar, float amount,
                            const char* name) {
    if (bar)
        bar->SetFillAmount(amount);
    else
        Missing("display", name);
}

void VehicleSelection::PlayEffect(const Platform::Ref<Platform::ParticleSystem>& effect,
                                  const char* name) {
    if (effect)
        effect->Play();
    else
        Missing("effect", name);
}

// --- scene files ------------------------------------------------------------------------------

void VehicleSelection::Reflect(Platform::TypeBuilder<VehicleSelection>& t) {
    // The strings are the names scene data uses for fields and button methods, so they must stay
    // in step with it. Wait and TestOff are not listed because Awake registers them for the
    // delayed calls.
    t.Field("vehiclesList", &VehicleSelection::vehiclesList)
        .Field("characterStats", &VehicleSelection::characterStats)
        .Field("totalEarningTxt", &VehicleSelection::totalEarningTxt)
        .Field("vehiclePrice", &VehicleSelection::vehiclePrice)
        .Field("playButton", &VehicleSelection::playButton)
        .Field("BuyButton", &VehicleSelection::BuyButton)
        .Field("RewardedButton", &VehicleSelection::RewardedButton)
        .Field("upgradeButton", &VehicleSelection::upgradeButton)
        .Field("UnlockPaintsButton", &VehicleSelection::UnlockPaintsButton)
        .Field("nextButtonSound", &VehicleSelection::nextButtonSound)
        .Field("backButtonSound", &VehicleSelection::backButtonSound)
        .Field("loseSound", &VehicleSelection::loseSound)
        .Field("insufficientCash", &VehicleSelection::insufficientCash)
        .Field("previousScreen", &VehicleSelection::previousScreen)
        .Field("Lock", &VehicleSelection::Lock)
        .Field("ColorPlate", &VehicleSelection::ColorPlate)
        .Field("useStaticPosition", &VehicleSelection::useStaticPosition)
        .Field("defaultSpawnPoint", &VehicleSelection::defaultSpawnPoint)
        .Field("smoothSpeed", &VehicleSelection::smoothSpeed)
        .Field("unlockParticles", &VehicleSelection::unlockParticles)
        .Field("directionParticle", &VehicleSelection::directionParticle)
        .Method("SetInitialSettings", &VehicleSelection::SetInitialSettings)
        .Method("NextObject", &VehicleSelection::NextObject)
        .Method("PreviousObject", &VehicleSelection::PreviousObject)
        .Method("SelectObject", &VehicleSelection::SelectObject)
        .Method("Back", &VehicleSelection::Back)
        .Method("Play", &VehicleSelection::Play)
        .Method("BuyItem", &VehicleSelection::BuyItem)
        .Method("UnlockWithVideo", &VehicleSelection::UnlockWithVideo)
        .Method("UpgradeVehicle", &VehicleSelection::UpgradeVehicle)
        .Method("UnlockVehiclePaints", &VehicleSelection::UnlockVehiclePaints)
        .Method("UnlockAllVehicles", &VehicleSelection::UnlockAllVehicles)
        .Method("SetVehicleColor", &VehicleSelection::SetVehicleColor)
        .Method("TestPower", &VehicleSelection::TestPower);
}
