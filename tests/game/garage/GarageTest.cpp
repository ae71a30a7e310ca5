/*
 * Exercises VehicleSelection, the garage in which vehicles are browsed, bought, unlocked by ad,
 * upgraded and painted. The main fixture builds a catalogue, its widgets and a fake link to the
 * camera; nothing is laid out until the first frame runs, so a test can still change the setup
 * after MakeGarage. Ownership lives in the preference store and the display is a picture of it
 * taken at each step, so tests that write the store directly must step or reset before reading the
 * texts. The last two fixtures load a garage from scene text and pair it with a real GameManager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/garage/GarageLinks.h"
#include "game/garage/GarageTypes.h"
#include "game/garage/VehicleSelection.h"
#include "game/state/GlobalManager.h"
#include "game/ui/UIManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Animator.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/TestVehicle.h"
#include "tests/game/ads/AdsFixture.h"

using namespace Platform;
using Global::GlobalManager;

namespace {

// The stored value that counts as unlocked or upgraded. The tests write 0 for the opposite state.
constexpr int kMarker = 6676;

// Stands in for the game manager's follow camera: only switched and moved by hand here.
class CameraProbe : public Component {};

// Hands the garage its camera and start point without a game manager. Both pointers are borrowed
// from objects in the scene.
class FakeLinks : public GarageLinks {
public:
    Component* camera = nullptr;
    SceneObject* initPos = nullptr;
    Component* FollowCamera() override { return camera; }
    SceneObject* CameraInitPos() override { return initPos; }
};

// A garage of three vehicles: 0 free, 1 for 500 cash, 2 unlocked by video; spawn points along x.
class GarageTest : public AdsTest::AdsFixture {
protected:
    GarageTest() {
        auto linksOwned = std::make_unique<FakeLinks>();
        // The pointer is taken before ownership moves to the engine's services; afterwards it is
        // the fixture's only way to the fake.
        links = linksOwned.get();
        E().AddService<GarageLinks>(std::move(linksOwned));
        camera = &SceneObject::Create("Main Camera");
        links->camera = &camera->AddComponent<CameraProbe>();
        links->initPos = &SceneObject::Create("CameraInitPos");
        links->initPos->GetTransform().SetPositionAndRotation({0, 3, -10},
                                                              Math::FromEuler({10, 0, 0}));
        // Far from the start point, so that a camera found at the start point was put there by the
        // garage.
        camera->GetTransform().SetPosition({50, 50, 50});
    }

    // Builds the garage but runs no frame. With zero vehicles the widgets, sounds and spawn point
    // are still there, so only the empty list differs from the normal setup.
    VehicleSelection& MakeGarage(int vehicles = 3) {
        SceneObject& object = SceneObject::Create("Garage");
        object.AddComponent<AudioSource>();
        garage = &object.AddComponent<VehicleSelection>();
        for (int i = 0; i < vehicles; ++i) {
            Vehicles entry;
            entry.VehicleName = "Car" + std::to_string(i);
            SceneObject& car = SceneObject::Create(entry.VehicleName);
            // Cars stand at x = 0, 3, 6 and z = 7, while their spawn points lie at x = 0, 10, 20
            // and z = 2. Any car the garage has placed can be told from one it left alone.
            car.GetTransform().SetPosition({float(i) * 3, 0, 7});
            entry.Vehicle = &car;
            SceneObject& spawn = SceneObject::Create("Spawn" + std::to_string(i));
            spawn.GetTransform().SetPositionAndRotation({float(i) * 10, 0, 2},
                                                        Math::FromEuler({0, 90, 0}));
            entry.spawnPoint = &spawn;
            entry.VehiclePrice = i == 1 ? 500 : 0;
            entry.UnlockWithVideo = i == 2;
            // Only the first bar differs between vehicles (0.1, 0.2, 0.3), so it shows whose
            // values are on display.
            entry.specificationValues = {0.1f * float(i + 1), 0.2f, 0.3f};
            entry.vehicleMat = std::make_shared<Material>();
            entry.vehicleColor = {Color{1, 0, 0, 1}, Color{0, 0, 1, 1}};
            // The list receives a copy of the entry, but the material is held by a shared pointer,
            // so the copy refers to the same material.
            garage->vehiclesList.push_back(entry);
        }
        SceneObject& point = SceneObject::Create("DefaultSpawn");
        // Used for the display when useStaticPosition is on, and as the place to which the
        // player's vehicle is reset.
        point.GetTransform().SetPositionAndRotation({100, 1, 50}, Math::FromEuler({0, 45, 0}));
        garage->defaultSpawnPoint = &point;
        garage->totalEarningTxt = &Widget<Text>("Cash");
        garage->vehiclePrice = &Widget<Text>("Price");
        garage->characterStats.VehicleName = &Widget<Text>("Name");
        garage->characterStats.SpecsBar1 = &Widget<Image>("Bar1");
        garage->characterStats.SpecsBar2 = &Widget<Image>("Bar2");
        garage->characterStats.SpecsBar3 = &Widget<Image>("Bar3");
        garage->playButton = &Widget<Button>("Play");
        garage->BuyButton = &Widget<Button>("Buy");
        garage->RewardedButton = &Widget<Button>("Rewarded");
        garage->upgradeButton = &Widget<Button>("Upgrade");
        garage->UnlockPaintsButton = &Widget<Button>("Paints");
        garage->Lock = &Widget<Image>("Lock");
        garage->ColorPlate = &Widget<Image>("ColorPlate");
        garage->insufficientCash = &SceneObject::Create("InsufficientCash");
        garage->previousScreen = &SceneObject::Create("Menu");
        // Starts hidden, so that Back can be seen to open it.
        garage->previousScreen->SetActive(false);
        // The clip names matter: Plays looks the recorded sounds up by them.
        garage->nextButtonSound = AudioClip::Make("Next", 0.1f);
        garage->backButtonSound = AudioClip::Make("BackSound", 0.1f);
        garage->loseSound = AudioClip::Make("Lose", 0.1f);
        for (int i = 0; i < 2; ++i)
            garage->unlockParticles.push_back(&Effect("Unlock" + std::to_string(i)));
        garage->directionParticle = &Effect("Direction");
        return *garage;
    }
    // Creates the garage and lets it run its first frame.
    VehicleSelection& OpenGarage(bool staticPosition = false) {
        // The mode has to be chosen before the first frame, because that frame places the cars and
        // the camera.
        MakeGarage().useStaticPosition = staticPosition;
        Frames(1);
        return *garage;
    }

    template <class T>
    T& Widget(const std::string& name) {
        return SceneObject::Create(name).AddComponent<T>();
    }
    ParticleSystem& Effect(const std::string& name) {
        auto& effect = SceneObject::Create(name).AddComponent<ParticleSystem>();
        // Stopped and cleared at once, so that an effect found playing later was started by the
        // garage.
        effect.Stop();
        effect.Clear();
        return effect;
    }

    // The index is not checked, so it has to lie within the catalogue.
    SceneObject& Car(int i) const { return *garage->vehiclesList[size_t(i)].Vehicle; }
    // A reference to a scene object is asked directly, one to a component through the object it
    // sits on. The constexpr branch is needed because only one of the two forms compiles for a
    // given type. The object's own flag is read, not that of its parents.
    template <class T>
    static bool Shown(const Ref<T>& element) {
        if constexpr (std::is_same_v<T, SceneObject>)
            return element->ActiveSelf();
        else
            return element->GetSceneObject().ActiveSelf();
    }
    std::string Price() const { return garage->vehiclePrice->GetText(); }
    // Counts since the test began, not since the last call.
    int Plays(const std::string& clip) { return AudioSystem::Of(E()).Recording()->PlayCount(clip); }
    int VisibleCars() const {
        int n = 0;
        for (auto& entry : garage->vehiclesList)
            n += entry.Vehicle->ActiveSelf() ? 1 : 0;
        return n;
    }
    int Errors(std::string_view text) { return LogCapture().Count(LogLevel::Error, text); }

    // A rewarded ad loaded and shown for `request`, waiting for the test to grant it.
    void ShowHeldRewarded(void (VehicleSelection::*request)()) {
        // The garage must exist before this is called, because the request is a member function
        // run on it. An ad is delivered only if a load is still pending. The ad then stays on
        // screen, which lets a test change the garage before the reward arrives.
        BootAndPreload();
        if (network.PendingLoad(Ads::AdFormat::Rewarded))
            Deliver(Ads::AdFormat::Rewarded);
        (garage->*request)();
        // In a helper, ASSERT leaves only the helper: the test is marked as failed but carries on.
        ASSERT_NE(network.Showing(), nullptr) << "the rewarded ad was not shown";
    }
    void GrantReward() {
        ASSERT_TRUE(network.Reward());
        // Two frames give the ad's answer time to reach the garage before anything is checked.
        Frames(2);
    }

    FakeLinks* links = nullptr;
    SceneObject* camera = nullptr;
    VehicleSelection* garage = nullptr;
};

TEST_F(GarageTest, FirstRunLaysOutTheCatalogueAndShowsTheFirstVehicle) {
    GlobalManager::SetCash(1234);
    // Slow motion left over from driving; the garage's first run has to bring the scale back to 1.
    Time::SetTimeScale(0.25f);
    MakeGarage();
    // Read before the first frame, which moves the car to its spawn point. The offset of 1 and 5.5
    // is expected from where the car stood before: (0, 7) gives x = 1 and z = 12.5.
    const Vector3 firstStood = Car(0).GetTransform().Position();
    Frames(1);

    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(garage->totalEarningTxt->GetText(), "1234");
    EXPECT_FLOAT_EQ(garage->lastPlayerPosition.x, firstStood.x + 1);
    EXPECT_FLOAT_EQ(garage->lastPlayerPosition.z, firstStood.z + 5.5f);
    EXPECT_EQ(VisibleCars(), 1);
    EXPECT_TRUE(Car(0).ActiveSelf());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Car(i).GetTransform().Position(), Vector3(float(i) * 10, 0, 2)) << i;
        EXPECT_LT(Math::Angle(Car(i).GetTransform().Rotation(), Math::FromEuler({0, 90, 0})),
                  0.01f);
    }
    EXPECT_FALSE(links->camera->Enabled()) << "the garage drives the camera by hand";
    EXPECT_FALSE(Shown(garage->insufficientCash));
    EXPECT_EQ(Price(), "Open");
    EXPECT_EQ(garage->characterStats.VehicleName->GetText(), "Car0");
    EXPECT_FLOAT_EQ(garage->characterStats.SpecsBar1->FillAmount(), 0.1f);
    EXPECT_EQ(Errors(""), 0);
}

TEST_F(GarageTest, VehicleZeroIsUnlockedOnEveryCreation) {
    // Vehicle 0 is the one that is always owned. Creating the component writes the marker without
    // a frame being run, and over other values too, such as the 12 below.
    Prefs::SetInt(GlobalManager::VehicleKey(0), 0);
    MakeGarage();
    EXPECT_EQ(Prefs::GetInt("Vehicle0", 0), kMarker);
    Prefs::SetInt("Vehicle0", 12);
    SceneObject::Create("Second").AddComponent<VehicleSelection>();
    EXPECT_EQ(Prefs::GetInt("Vehicle0", 0), kMarker);
    EXPECT_EQ(VehicleSelection::Instance.Get(), garage) << "the first garage keeps the slot";
}

TEST_F(GarageTest, BrowsingHoldsAtBothEndsOfTheList) {
    OpenGarage();
    // Already at the first vehicle: the index holds at 0 instead of wrapping to the last one,
    // though the step still plays its sound.
    garage->PreviousObject();
    EXPECT_EQ(garage->activeVehicleIdx, 0);
    EXPECT_EQ(garage->vehicleIndex, 0);
    EXPECT_TRUE(Car(0).ActiveSelf());
    EXPECT_EQ(Plays("Next"), 1);
    EXPECT_EQ(Price(), "Open");

    garage->NextObject();
    garage->NextObject();
    EXPECT_EQ(garage->previousVehicleIdx, 1);
    // A text that no vehicle has, so the refused step must write the right one again.
    garage->vehiclePrice->SetText("stale");
    garage->NextObject();  // past the end
    EXPECT_EQ(garage->activeVehicleIdx, 2);
    EXPECT_EQ(garage->previousVehicleIdx, 2);
    EXPECT_EQ(VisibleCars(), 1);
    EXPECT_TRUE(Car(2).ActiveSelf());
    // Sounds are counted per press and not per change: one refused step back, two steps forward
    // and one refused step past the end.
    EXPECT_EQ(Plays("Next"), 4);
    EXPECT_EQ(Price(), "Watch Video Ad") << "texts are refreshed at the end too";
    // The camera follows the car on show: Car2 stands at x = 20 and the offset adds 1.
    EXPECT_FLOAT_EQ(garage->lastPlayerPosition.x, 21);
    EXPECT_EQ(garage->characterStats.VehicleName->GetText(), "Car2");
}

TEST_F(GarageTest, PriceTextAndControlsFollowOwnershipInTheirPrecedence) {
    struct Case {
        const char* name;
        int vehicle;
        bool unlocked, upgraded;
        const char* price;
        bool play, buy, rewarded, upgrade;
    };
    // The order decides the price text: upgraded comes before unlocked, then the video offer, then
    // the price. The buttons go by ownership first, which is why the last row reads as fully
    // upgraded and still offers Buy.
    const Case cases[] = {
        {"upgraded", 1, true, true, "Full Upgraded", true, false, false, false},
        {"unlocked", 1, true, false, "Open", true, false, false, true},
        {"locked, by video", 2, false, false, "Watch Video Ad", false, false, true, false},
        {"locked, for cash", 1, false, false, "500", false, true, false, false},
        // The upgraded flag fills the bars even on a locked vehicle, and its text wins.
        {"locked but upgraded", 1, false, true, "Full Upgraded", false, true, false, false},
    };
    OpenGarage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are written in every row, because several rows share a vehicle and would
        // otherwise inherit the state of the row before.
        Prefs::SetInt(GlobalManager::VehicleKey(c.vehicle), c.unlocked ? kMarker : 0);
        Prefs::SetInt(GlobalManager::VehicleUpgradedKey(c.vehicle), c.upgraded ? kMarker : 0);
        // Goes back to vehicle 0, so that as many steps forward as the index says reach the wanted
        // one. Stepping also reads the new flags.
        garage->SetInitialSettings();
        for (int i = 0; i < c.vehicle; ++i)
            garage->NextObject();
        EXPECT_EQ(Price(), c.price);
        EXPECT_EQ(garage->isLocked, !c.unlocked);
        EXPECT_EQ(Shown(garage->playButton), c.play);
        EXPECT_EQ(Shown(garage->BuyButton), c.buy);
        EXPECT_EQ(Shown(garage->RewardedButton), c.rewarded);
        EXPECT_EQ(Shown(garage->upgradeButton), c.upgrade);
        EXPECT_EQ(Shown(garage->Lock), !c.unlocked);
        EXPECT_EQ(Shown(garage->ColorPlate), c.unlocked);
        // An upgrade fills the bar to 1. Otherwise it shows the vehicle's own value, for example
        // 0.1 * (1 + 1) = 0.2 for Car1.
        EXPECT_FLOAT_EQ(garage->characterStats.SpecsBar1->FillAmount(),
                        c.upgraded ? 1 : 0.1f * float(c.vehicle + 1));
        EXPECT_FLOAT_EQ(garage->characterStats.SpecsBar3->FillAmount(), c.upgraded ? 1 : 0.3f);
    }
}

TEST_F(GarageTest, BuyingTakesExactlyThePriceAndRefusesOneShort) {
    OpenGarage();
    garage->NextObject();  // Car1, 500
    GlobalManager::SetCash(499);
    garage->BuyItem();
    EXPECT_EQ(GlobalManager::Cash(), 499);
    EXPECT_EQ(Prefs::GetInt("Vehicle1", 0), 0);
    EXPECT_EQ(Plays("Lose"), 1);
    EXPECT_TRUE(Shown(garage->insufficientCash));
    // 1.9 s and then 0.2 s more bracket the 2 s for which the panel stays.
    Seconds(1.9);
    EXPECT_TRUE(Shown(garage->insufficientCash));
    Seconds(0.2);
    EXPECT_FALSE(Shown(garage->insufficientCash)) << "the panel goes after 2 s";

    // Exactly the price is enough: 500 - 500 leaves 0, where 499 was refused and left untouched.
    GlobalManager::SetCash(500);
    garage->BuyItem();
    EXPECT_EQ(GlobalManager::Cash(), 0);
    EXPECT_EQ(Prefs::GetInt("Vehicle1", 0), kMarker);
    EXPECT_EQ(Price(), "Open");
    EXPECT_TRUE(Shown(garage->playButton));
    EXPECT_FALSE(Shown(garage->BuyButton));
    EXPECT_EQ(garage->totalEarningTxt->GetText(), "0");
    for (auto& effect : garage->unlockParticles)
        EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(Plays("Lose"), 1);
}

// Records what each commit of the store held, keys sorted.
class CommitLog final : public PreferenceStore {
public:
    // One list of keys for each commit, in the order in which the commits came.
    std::vector<std::vector<std::string>> commits;

protected:
    // Stores nothing and reports success, so the commit counts as done. Only the written keys are
    // noted; removed keys are ignored.
    bool CommitChanges(std::span<const Entry* const> writes, std::span<const std::string>,
                       std::string&) override {
        std::vector<std::string>& keys = commits.emplace_back();
        for (const Entry* entry : writes)
            keys.push_back(entry->first);
        // Sorting makes the comparison independent of the order in which the store hands over its
        // writes.
        std::sort(keys.begin(), keys.end());
        return true;
    }
};

// A crash between two commits would keep the price and lose the car (or the other way round).
TEST_F(GarageTest, EveryChangeOfOwnershipIsOneCommit) {
    auto owned = std::make_unique<CommitLog>();
    // Taken before the pointer is moved. The object itself stays where it is, so the reference
    // holds after the engine takes ownership.
    CommitLog& store = *owned;
    E().SetPrefs(std::move(owned));
    GlobalManager::SetCash(600);
    OpenGarage();
    using Keys = std::vector<std::string>;
    // Drops what was committed while the cash was set and the garage opened, leaving only the
    // changes of ownership.
    store.commits.clear();
    garage->NextObject();  // Car1, 500
    garage->BuyItem();
    garage->NextObject();  // Car2, by video
    // Car2 costs nothing, so its commit holds no Cash key. For Car1 the price and the car have to
    // share one commit: 600 - 500 leaves 100.
    garage->BuyItem();
    // Writes all three marks again in a single commit, although each vehicle is already owned by
    // then.
    garage->UnlockAllVehicles();
    EXPECT_EQ(store.commits,
              (std::vector<Keys>{
                  {"Cash", "Vehicle1"}, {"Vehicle2"}, {"Vehicle0", "Vehicle1", "Vehicle2"}}));
    EXPECT_EQ(GlobalManager::Cash(), 100);
}

TEST_F(GarageTest, BuyingAnOwnedVehicleIsRefusedWithoutTakingCash) {
    OpenGarage();
    GlobalManager::SetCash(10000);
    garage->NextObject();
    // Written behind the garage's back, after Car1 was shown as locked. BuyItem has to look at the
    // store and not at what is on display, or it would charge for a car already owned.
    Prefs::SetInt("Vehicle1", kMarker);
    garage->BuyItem();
    EXPECT_EQ(GlobalManager::Cash(), 10000);
    EXPECT_EQ(Plays("Lose"), 1);
    EXPECT_TRUE(Shown(garage->insufficientCash));
    EXPECT_FALSE(garage->unlockParticles[0]->IsPlaying());
}

TEST_F(GarageTest, PlayOnALockedVehicleAttemptsThePurchaseInstead) {
    CreateController();
    auto& ui = SceneObject::Create("UI").AddComponent<Game::UI::UIManager>();
    // With a gameplay screen available, an empty CurrentScreen means that Play did not open it,
    // not that it could not.
    ui.gameplayScreen = &Widget<Image>("Gameplay");
    OpenGarage();
    garage->NextObject();
    GlobalManager::SetCash(100);
    garage->Play();
    EXPECT_EQ(Plays("Lose"), 1);
    EXPECT_FALSE(ui.CurrentScreen()) << "the game does not start";
    // The car chosen for driving is handed over only by a Play that starts the game, so a refused
    // one leaves it at 0.
    EXPECT_EQ(GlobalManager::currentVehicle, 0);

    GlobalManager::SetCash(600);
    // The purchase uses up the press: cash falls from 600 to 100, but the game still does not
    // open.
    garage->Play();  // buys it
    EXPECT_EQ(GlobalManager::Cash(), 100);
    EXPECT_FALSE(ui.CurrentScreen());
}

TEST_F(GarageTest, PlayOnAnUnlockedVehicleOpensTheGameAndAsksForAnInterstitial) {
    BootAndPreload();
    auto& ui = SceneObject::Create("UI").AddComponent<Game::UI::UIManager>();
    ui.gameplayScreen = &Widget<Image>("Gameplay");
    OpenGarage();
    // Marked before the step, so the garage shows Car1 as owned and Play starts the game instead
    // of buying.
    Prefs::SetInt("Vehicle1", kMarker);
    garage->NextObject();
    // Shows and loads are added together, because a request may lead to either, depending on
    // whether an ad is held at that moment.
    const int interstitialsBefore = network.ShowRequests(Ads::AdFormat::Interstitial) +
                                    network.LoadRequests(Ads::AdFormat::Interstitial);
    garage->Play();
    EXPECT_EQ(GlobalManager::currentVehicle, 1);
    EXPECT_EQ(Prefs::GetInt("Vehicle1", 0), kMarker);
    EXPECT_EQ(ui.CurrentScreen(), ui.gameplayScreen);
    EXPECT_TRUE(garage->directionParticle->IsPlaying());
    EXPECT_GT(network.ShowRequests(Ads::AdFormat::Interstitial) +
                  network.LoadRequests(Ads::AdFormat::Interstitial),
              interstitialsBefore);
    EXPECT_TRUE(Car(1).ActiveSelf()) << "the vehicle stays where the garage put it";
    EXPECT_TRUE(garage->GetSceneObject().ActiveSelf());
}

TEST_F(GarageTest, PlayWithoutScreenManagerOrAdControllerLogsAndDoesNotCrash) {
    OpenGarage();
    garage->Play();
    // Without the screen manager the press is logged and returns normally, and vehicle 0 remains
    // the chosen one.
    EXPECT_EQ(GlobalManager::currentVehicle, 0);
    EXPECT_EQ(Errors("UIManager"), 1);
}

TEST_F(GarageTest, AVideoVehicleUnlocksWhateverTheAdAnswersEvenWithNoCash) {
    CreateController();  // no ad loaded: the answer is Failed, at once
    GlobalManager::SetCash(0);
    OpenGarage();
    garage->NextObject();
    garage->NextObject();
    ASSERT_EQ(Price(), "Watch Video Ad");
    // The answer is Failed, yet the vehicle is unlocked: for this request the result does not
    // decide. Upgrades and paints differ, as they need a finished reward.
    garage->UnlockWithVideo();
    EXPECT_EQ(Prefs::GetInt("Vehicle2", 0), kMarker);
    EXPECT_EQ(GlobalManager::Cash(), 0);
    EXPECT_EQ(Price(), "Open");
    EXPECT_EQ(Plays("Lose"), 0);
}

TEST_F(GarageTest, AFinishedUpgradeFillsTheBarsAndHidesItsButton) {
    OpenGarage();
    // Car0 is owned from the garage's creation, so it may be upgraded without further setup.
    ShowHeldRewarded(&VehicleSelection::UpgradeVehicle);
    GrantReward();
    EXPECT_EQ(Prefs::GetInt("Vehicle0Upgraded", 0), kMarker);
    EXPECT_EQ(Price(), "Full Upgraded");
    EXPECT_FALSE(Shown(garage->upgradeButton));
    EXPECT_FLOAT_EQ(garage->characterStats.SpecsBar1->FillAmount(), 1);
    EXPECT_FLOAT_EQ(garage->characterStats.SpecsBar2->FillAmount(), 1);
}

TEST_F(GarageTest, AnUpgradeRewardArrivingWhileALockedVehicleIsShownGrantsNothing) {
    OpenGarage();
    ShowHeldRewarded(&VehicleSelection::UpgradeVehicle);  // asked for on Car0, owned
    // The reward is judged against the vehicle on show when it arrives. Car1 is locked, so neither
    // it nor Car0, for which the ad was asked, gets the upgrade.
    garage->NextObject();                                 // Car1, locked
    GrantReward();
    EXPECT_EQ(Prefs::GetInt("Vehicle0Upgraded", 0), 0);
    EXPECT_EQ(Prefs::GetInt("Vehicle1Upgraded", 0), 0);
    EXPECT_EQ(Price(), "500");
    // Car1's own value of 0.2 shows that the bars were not filled either.
    EXPECT_FLOAT_EQ(garage->characterStats.SpecsBar1->FillAmount(), 0.2f);
}

TEST_F(GarageTest, PaintsRewardUnlocksPaintsForEveryVehicle) {
    OpenGarage();
    ShowHeldRewarded(&VehicleSelection::UnlockVehiclePaints);
    GrantReward();
    EXPECT_EQ(Prefs::GetInt("UnlockPaintsButton", 0), kMarker);
    EXPECT_FALSE(Shown(garage->UnlockPaintsButton));
    // Car2 is made an owned vehicle first, so that its lock is not what keeps the paints button
    // hidden. The flag is one for the whole garage, not one per vehicle.
    Prefs::SetInt("Vehicle2", kMarker);
    garage->NextObject();
    garage->NextObject();
    EXPECT_FALSE(Shown(garage->UnlockPaintsButton));
}

TEST_F(GarageTest, RewardsNotFinishedLogTheResultNameAndGrantNothing) {
    CreateController();  // nothing loaded: both answer Failed
    OpenGarage();
    garage->UpgradeVehicle();
    garage->UnlockVehiclePaints();
    // Both requests are answered without a reward, and each writes the name of the result to the
    // log once.
    EXPECT_EQ(LogCapture().Count(LogLevel::Info, "Failed"), 2);
    EXPECT_EQ(Prefs::GetInt("Vehicle0Upgraded", 0), 0);
    EXPECT_EQ(Prefs::GetInt("UnlockPaintsButton", 0), 0);
    EXPECT_TRUE(Shown(garage->upgradeButton));
    EXPECT_TRUE(Shown(garage->UnlockPaintsButton));
}

TEST_F(GarageTest, RewardedRequestsWithoutAnAdControllerAreLoggedNotCrashed) {
    // No controller is created in this test, so each of the three requests has to notice that by
    // itself and log one error.
    OpenGarage();
    garage->UnlockWithVideo();
    garage->UpgradeVehicle();
    garage->UnlockVehiclePaints();
    EXPECT_EQ(Errors("AdsController"), 3);
}

TEST_F(GarageTest, PaintingRecoloursTheCatalogueMaterialOfAnUnlockedVehicleOnly) {
    OpenGarage();
    // A reference into the catalogue, valid as long as the list is not changed. Painting is
    // checked on the material of the entry itself.
    const auto& mat = garage->vehiclesList[0].vehicleMat;
    garage->SetVehicleColor(1);
    EXPECT_EQ(mat->GetColor("_DiffuseColor"), Color(0, 0, 1, 1));
    EXPECT_EQ(Prefs::GetInt("UnlockPaintsButton", 0), 0) << "painting does not need the flag";

    // The list holds two colours, so 0 and 1 are valid. Both bad indexes are logged and leave the
    // blue from before in place.
    garage->SetVehicleColor(2);  // outside the list of two
    garage->SetVehicleColor(-1);
    EXPECT_EQ(mat->GetColor("_DiffuseColor"), Color(0, 0, 1, 1));
    EXPECT_EQ(Errors("SetVehicleColor: colour"), 2);

    garage->NextObject();  // Car1, locked
    const auto& locked = garage->vehiclesList[1].vehicleMat;
    garage->SetVehicleColor(0);
    // The property was never written, which is stronger than finding another colour in it.
    EXPECT_FALSE(locked->HasColor("_DiffuseColor"));
}

TEST_F(GarageTest, UnlockAllMarksEveryVehicleAndTheNextStepShowsIt) {
    OpenGarage();
    garage->NextObject();
    garage->UnlockAllVehicles();
    EXPECT_EQ(Price(), "500") << "the display is not refreshed by itself";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Prefs::GetInt(GlobalManager::VehicleKey(i), 0), kMarker);
    // A step reads the store again, so the new ownership shows on Car2 and then, on the way back,
    // on Car1, which still read 500 a moment ago.
    garage->NextObject();
    EXPECT_EQ(Price(), "Open");
    garage->PreviousObject();
    EXPECT_EQ(Price(), "Open");
}

TEST_F(GarageTest, ThePowerTestPulsesTheAnimatorParameterForOneSecond) {
    OpenGarage();
    // Added after the garage has opened, so TestPower has to look for the animator when it is
    // called.
    auto& animator = Car(0).AddComponent<Animator>();
    animator.parameters = {{"SuperPower1", false}, {"SuperPower2", false}};
    garage->TestPower(2);
    EXPECT_EQ(garage->powerState, 2);
    EXPECT_TRUE(animator.GetBool("SuperPower2"));
    EXPECT_FALSE(animator.GetBool("SuperPower1"));
    // The parameter is still on after 0.9 s and off after 1.1 s, which brackets the one second.
    Seconds(0.9);
    EXPECT_TRUE(animator.GetBool("SuperPower2"));
    Seconds(0.2);
    EXPECT_FALSE(animator.GetBool("SuperPower2"));

    // Without an animator: an error, and nothing changes or is scheduled.
    garage->NextObject();
    garage->TestPower(1);
    // The power state keeps the 2 from before: the animator is checked before the state is changed
    // or the switch-off is scheduled.
    EXPECT_EQ(garage->powerState, 2);
    EXPECT_FALSE(garage->IsInvoking("TestOff"));
    EXPECT_EQ(Errors("Animator"), 1);
}

TEST_F(GarageTest, SpawnPointCameraClosesOneTwelfthOfTheGapEachFrame) {
    OpenGarage();
    garage->SetInitialSettings();  // camera back at its start point
    // The target takes x and z from lastPlayerPosition, but its height is fixed at 1.7.
    const Vector3 target{garage->lastPlayerPosition.x, 1.7f, garage->lastPlayerPosition.z};
    Frames(1);
    const Vector3 after = camera->GetTransform().Position();
    // In height, for example, the gap from 3 to 1.7 is -1.3; a twelfth of it is -0.108, so one
    // frame brings the camera to about 2.892.
    const Vector3 expected = Vector3(0, 3, -10) + (target - Vector3(0, 3, -10)) / 12.0f;
    EXPECT_LT(glm::length(after - expected), 1e-4f);
}

TEST_F(GarageTest, TheFixedPositionCameraNeverMoves) {
    OpenGarage(true);
    const Vector3 start = camera->GetTransform().Position();
    EXPECT_EQ(start, Vector3(0, 3, -10));
    // The third step is refused at the end of the list, so the camera is also checked after a
    // press that changes nothing.
    for (int i = 0; i < 3; ++i) {
        garage->NextObject();
        Frames(30);
    }
    garage->SelectObject(0);
    Frames(30);
    EXPECT_EQ(camera->GetTransform().Position(), start);
    // In this mode the cars share the default spawn point; Car2's own spawn point would be at x =
    // 20.
    EXPECT_EQ(Car(2).GetTransform().Position(), Vector3(100, 1, 50));
}

TEST_F(GarageTest, SelectObjectKeepsOneVehicleOnShowWithTheCursorAndCameraOnIt) {
    // The player's vehicle is separate from the catalogue; selecting a car must switch on its low
    // beam.
    TestVehicle& player = TestVehicle::Create("Player");
    OpenGarage();
    garage->SelectObject(2);
    EXPECT_EQ(VisibleCars(), 1);
    EXPECT_TRUE(Car(2).ActiveSelf());
    EXPECT_EQ(garage->activeVehicleIdx, 2);
    EXPECT_EQ(garage->vehicleIndex, 2);
    EXPECT_FLOAT_EQ(garage->lastPlayerPosition.x, 21);
    EXPECT_TRUE(player.LowBeamOn());
    EXPECT_EQ(Price(), "Watch Video Ad");
    // A step back from 2 has to land on 1, which shows that selecting moved the cursor as well as
    // the visible car.
    garage->PreviousObject();
    EXPECT_TRUE(Car(1).ActiveSelf());
    EXPECT_EQ(VisibleCars(), 1);

    // The valid indexes are 0 to 2. Both calls are logged, and the car on show stays as it was.
    garage->SelectObject(3);
    garage->SelectObject(-1);
    EXPECT_EQ(garage->activeVehicleIdx, 1);
    EXPECT_EQ(Errors("outside the catalogue"), 2);
}

TEST_F(GarageTest, BackReturnsToThePreviousScreenAndResetsTheIndexes) {
    OpenGarage();
    garage->NextObject();
    garage->NextObject();
    // Closes the garage from its last car, so that going back to index 0 is a real change.
    garage->Back();
    EXPECT_EQ(Plays("BackSound"), 1);
    EXPECT_FALSE(garage->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(garage->previousScreen->ActiveSelf());
    EXPECT_EQ(garage->activeVehicleIdx, 0);
    EXPECT_EQ(garage->vehicleIndex, 0);
    // Only Play hands the car on show over: the car driven before stays the player's car.
    EXPECT_TRUE(Car(0).ActiveSelf());
    EXPECT_EQ(VisibleCars(), 1);
}

TEST_F(GarageTest, AnEmptyCatalogueIsReportedAndChangesNothing) {
    MakeGarage(0);
    Frames(1);
    // The calls below have no entry to work on and must return before touching the list, the
    // sounds or the store.
    garage->NextObject();
    garage->PreviousObject();
    garage->SelectObject(0);
    garage->Play();
    garage->BuyItem();
    garage->UnlockAllVehicles();
    garage->SetVehicleColor(0);
    garage->TestPower(1);
    // A lower bound, so the test does not fix which of the calls report the empty list.
    EXPECT_GE(Errors("empty"), 5);
    // No step sound at all, unlike a refused step at the end of a filled list, which still plays
    // it.
    EXPECT_EQ(Plays("Next"), 0);
    // The garage never took the camera over, so the follow camera keeps working.
    EXPECT_TRUE(links->camera->Enabled());
    EXPECT_EQ(Prefs::GetInt("Vehicle1", 0), 0);
}

TEST_F(GarageTest, ResetVehicleStopsTheCarAtTheSpawnPointButKeepsItsSpin) {
    OpenGarage();
    SceneObject& car = TestVehicle::Create("Player").GetSceneObject();
    auto& body = *car.GetComponent<RigidBody>();
    Frames(1);
    body.SetVelocity({10, 0, 5});
    // The reset clears the speed but not the spin, so both are set to tell the two apart.
    body.SetAngularVelocity({0, 90, 0});
    GlobalManager::isOver = true;

    VehicleSelection::ResetPlayerVehicle();
    EXPECT_FALSE(GlobalManager::isOver);
    EXPECT_EQ(body.Velocity(), Vector3(0, 0, 0));
    EXPECT_EQ(car.GetTransform().Position(), Vector3(100, 1, 50));
    EXPECT_LT(Math::Angle(car.GetTransform().Rotation(), Math::FromEuler({0, 45, 0})), 0.01f);
    // After one frame the car still turns at about 90 and is still at the spawn point; a speed
    // left over would have carried it away.
    Frames(1);
    EXPECT_NEAR(body.AngularVelocity().y, 90, 0.5f) << "still spinning";
    EXPECT_LT(glm::length(car.GetTransform().Position() - Vector3(100, 1, 50)), 0.01f);

    // An inactive vehicle does not count as the player's, so this reset has nothing to move and
    // logs an error.
    car.SetActive(false);  // no active player vehicle
    VehicleSelection::ResetPlayerVehicle();
    EXPECT_EQ(Errors("active player vehicle"), 1);
}

// A car driven away and brought back by re-entering the garage stands still on its display
// point: the speed it had when it was hidden does not carry over.
TEST_F(GarageTest, ACarBroughtBackFromDrivingStandsStillOnShow) {
    OpenGarage();
    auto& body = Car(0).AddComponent<RigidBody>();
    // Without gravity nothing but the speed given below can move the car, so its position says
    // whether that speed is gone.
    body.useGravity = false;
    Frames(1);
    body.SetVelocity({0, 0, 20});
    body.SetAngularVelocity({0, 45, 0});
    Frames(10);
    // From z = 2, ten frames of 1/60 s at speed 20 add about 3.3, so the car is well past 4 before
    // it is brought back.
    ASSERT_GT(Car(0).GetTransform().Position().z, 4.0f) << "it drove off";

    garage->SetInitialSettings();
    // Five frames at the old speed would carry the car about 1.7 away, far beyond the 0.01
    // allowed.
    Frames(5);
    EXPECT_LT(glm::distance(Car(0).GetTransform().Position(), Vector3(0, 0, 2)), 0.01f);
    EXPECT_EQ(body.Velocity(), Vector3(0, 0, 0));
    EXPECT_EQ(body.AngularVelocity(), Vector3(0, 0, 0));
}

TEST_F(GarageTest, TheGarageAndItsRecordsAreKnownToSceneFiles) {
    RegisterGarageTypes();
    auto& registry = TypeRegistry::Instance();
    const TypeInfo* selection = registry.Find("VehicleSelection");
    // The lookups below go through this pointer, so the test has to stop here if the type is not
    // known.
    ASSERT_NE(selection, nullptr);
    // Scene files refer to fields and methods by these strings, so a renamed member would break
    // saved scenes without a compile error.
    for (const char* field : {"vehiclesList", "useStaticPosition", "defaultSpawnPoint",
                              "smoothSpeed", "unlockParticles", "ColorPlate", "loseSound"})
        EXPECT_NE(selection->FindField(field), nullptr) << field;
    for (const char* method : {"NextObject", "SelectObject", "Play", "SetVehicleColor", "TestPower",
                               "UnlockAllVehicles", "Back"})
        EXPECT_NE(selection->FindMethod(method), nullptr) << method;
    ASSERT_NE(registry.Find("Vehicles"), nullptr);
    EXPECT_NE(registry.Find("Vehicles")->FindField("vehicleColor"), nullptr);
    EXPECT_NE(registry.Find("SpecificationsValue")->FindField("Specs3"), nullptr);
    EXPECT_NE(registry.Find("VehicleStats")->FindField("SpecsBar2"), nullptr);
    EXPECT_NE(registry.Find("CarColor"), nullptr);
}

}  // namespace

namespace {

// The garage as a content scene writes it: a catalogue entry with its references, colours and
// stats, the display mode, and a button bound to a garage method.
const char* kGarageScene = R"({"objects": [
  {"name": "Car0", "active": true, "components": [], "children": []},
  {"name": "Spawn0", "transform": {"position": [4, 0, 2]}, "components": []},
  {"name": "Point", "transform": {"position": [9, 0, 9]}, "components": []},
  {"name": "Panel", "active": false, "components": []},
  {"name": "Garage", "components": [{"type": "VehicleSelection", "fields": {
     "vehiclesList": [{"VehicleName": "Rocket", "Vehicle": "Car0", "spawnPoint": "Spawn0",
                       "VehiclePrice": 750, "UnlockWithVideo": false,
                       "specificationValues": {"Specs1": 0.5, "Specs2": 0.25, "Specs3": 1},
                       "vehicleMat": null, "vehicleColor": [[1, 0, 0, 1], [0, 1, 0, 1]]}],
     "useStaticPosition": true, "defaultSpawnPoint": "Point", "smoothSpeed": 3,
     "insufficientCash": "Panel"}}]}]})";

// Uses the plain engine fixture, so the garage has only what the scene text gives it: no camera
// link, no texts and no buttons.
class GarageSceneTest : public TestSupport::EngineFixture {};

TEST_F(GarageSceneTest, AGarageLoadsFromAContentScene) {
    // Has to come before the load, which finds the component by the type name written in the
    // scene.
    RegisterGarageTypes();
    Scene& scene = E().Scenes().CreateScene("Garage");
    auto error = SceneFile::LoadText("scenes/Garage.json", kGarageScene, scene);
    ASSERT_FALSE(error) << error->ToString();
    SceneObject* object = scene.Find("Garage");
    ASSERT_NE(object, nullptr);
    auto* garage = object->GetComponent<VehicleSelection>();
    ASSERT_NE(garage, nullptr);
    ASSERT_EQ(garage->vehiclesList.size(), 1u);
    const Vehicles& entry = garage->vehiclesList[0];
    EXPECT_EQ(entry.VehicleName, "Rocket");
    // The scene text names the car, and loading turns that name into a reference to the object in
    // the same scene.
    EXPECT_EQ(entry.Vehicle.Get(), scene.Find("Car0"));
    EXPECT_EQ(entry.VehiclePrice, 750);
    EXPECT_FLOAT_EQ(entry.specificationValues.Specs2, 0.25f);
    ASSERT_EQ(entry.vehicleColor.size(), 2u);
    EXPECT_EQ(entry.vehicleColor[1], Color(0, 1, 0, 1));
    EXPECT_TRUE(garage->useStaticPosition);
    EXPECT_FLOAT_EQ(garage->smoothSpeed, 3);

    Frames(1);  // first run: the catalogue is laid out at the fixed point
    // The entry has a spawn point of its own at (4, 0, 2). With useStaticPosition on, the default
    // point at (9, 0, 9) is used instead.
    EXPECT_EQ(scene.Find("Car0")->GetTransform().Position(), Vector3(9, 0, 9));
    EXPECT_EQ(Prefs::GetInt("Vehicle0", 0), kMarker);
}

}  // namespace

namespace {

// With no GarageLinks installed the garage works with the scene's own game manager.
class GarageWithGameManagerTest : public TestSupport::EngineFixture {};

TEST_F(GarageWithGameManagerTest, TheGarageDrivesTheGameManagersCameraAndItsResetButton) {
    SceneObject& cameraObject = SceneObject::Create("Main Camera");
    auto& follow = cameraObject.AddComponent<FollowCamera>();
    SceneObject& initPos = SceneObject::Create("CameraInitPos");
    initPos.GetTransform().SetPosition({0, 3, -10});
    auto& manager = SceneObject::Create("GameManager").AddComponent<Game::Managers::GameManager>();
    // Both references are set before the first frame, in which the garage takes the camera from
    // the manager.
    manager.mainCamera = &follow;
    manager.cameraInitPos = &initPos;

    SceneObject& garageObject = SceneObject::Create("Garage");
    auto& garage = garageObject.AddComponent<VehicleSelection>();
    Vehicles entry;
    entry.Vehicle = &SceneObject::Create("Car0");
    garage.vehiclesList.push_back(entry);
    // The entry has no spawn point of its own, so the fixed display point is what gives the car
    // its place.
    garage.useStaticPosition = true;
    SceneObject& spawn = SceneObject::Create("DefaultSpawn");
    spawn.GetTransform().SetPositionAndRotation({100, 1, 50}, Math::FromEuler({0, 45, 0}));
    garage.defaultSpawnPoint = &spawn;
    Frames(1);
    // The garage has switched the manager's follow camera off and moved its object to the start
    // point, just as it does with the fake links.
    EXPECT_FALSE(follow.Enabled());
    EXPECT_EQ(cameraObject.GetTransform().Position(), Vector3(0, 3, -10));

    TestVehicle& player = TestVehicle::Create("Player");
    Frames(1);
    player.GetComponent<RigidBody>()->SetVelocity({0, 0, 20});
    GlobalManager::isOver = true;
    // The manager's button leads to the garage's reset: the vehicle ends at the garage's default
    // spawn point, stopped, and the latch is cleared.
    manager.ResetVehicle();
    EXPECT_FALSE(GlobalManager::isOver);
    EXPECT_EQ(player.GetSceneObject().GetTransform().Position(), Vector3(100, 1, 50));
    EXPECT_EQ(player.GetComponent<RigidBody>()->Velocity(), Vector3(0, 0, 0));
}

}  // namespace
