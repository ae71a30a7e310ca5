/*
 * Turns the wheel contacts of the active vehicle into time scale, body forces and stunt pay.
 * Update counts the grounded wheels and runs the air and drift clocks; FixedUpdate reads the count
 * and air time left by the latest Update to choose between grip with downforce and extra gravity.
 * When a stunt ends, its score goes through Pay and then Announce, whose callback schedules the
 * hiding of the message. The vehicle comes from the registry's change signal, and both loops
 * return early while there is none.
 */
#include "game/driving/HandleTyreGrip.h"

#include <array>
#include <cmath>
#include <string>

#include "game/driving/StuntMessage.h"
#include "game/driving/StuntScore.h"
#include "game/state/GlobalManager.h"
#include "platform/core/NumberFormat.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleRegistry.h"

using namespace Platform;
using Game::Driving::StuntMessage;
using Game::UI::UIManager;
using Global::GlobalManager;

namespace {

constexpr float kJumpPays = 0.5f;   // seconds in the air that pay at the landing
constexpr float kDriftPays = 0.5f;  // a drift must last longer than this
constexpr float kGripUntil = 0.3f;  // seconds in the air with grip and downforce still on
constexpr float kGripFactor = -140.0f;
constexpr float kExtraGravity = 2.0f;  // on top of the world's own: three times in all
constexpr const char* kCashLiteral = "M Cash :  ";

// The order the wheels are checked in each frame.
constexpr std::array<WheelPosition, kMainWheelCount> kWheelOrder{
    WheelPosition::RearLeft, WheelPosition::FrontRight, WheelPosition::FrontLeft,
    WheelPosition::RearRight};

}  // namespace

void HandleTyreGrip::Reflect(TypeBuilder<HandleTyreGrip>& t) {
    // slowmoFactor is private, so it is exposed through its getter and setter instead of a member
    // pointer.
    t.Field("zVel", &HandleTyreGrip::zVel)
        .Field("tireGrip", &HandleTyreGrip::tireGrip)
        .Field("downforce", &HandleTyreGrip::downforce)
        .Property("slowmoFactor", &HandleTyreGrip::SlowmoFactor, &HandleTyreGrip::SetSlowmoFactor)
        .Method("SetVehicle", &HandleTyreGrip::SetVehicle)
        .Method("SetJumpScore", &HandleTyreGrip::SetJumpScore)
        .Method("SetDriftScore", &HandleTyreGrip::SetDriftScore)
        .Method("OffJump", &HandleTyreGrip::OffJump)
        .Method("OffDrift", &HandleTyreGrip::OffDrift);
}

void HandleTyreGrip::OnEnable() {
    auto& registry = VehicleRegistry::Of(GetSceneObject().GetEngine());
    changedSlot_ = registry.Changed().Connect([this] { SetVehicle(); });
    // The active vehicle may have changed while this was disabled (a car shown again in the
    // garage): the signal went unheard then.
    SetVehicle();
}

void HandleTyreGrip::OnDisable() {
    // Teardown may find no registry, in which case there is no signal left to disconnect from.
    if (auto* registry = GetSceneObject().GetEngine().GetService<VehicleRegistry>())
        registry->Changed().Disconnect(changedSlot_);
    changedSlot_ = 0;
}

void HandleTyreGrip::Start() {
    xVel = 0;
    // zVel is open to scene files, so this reset discards any value a scene stored.
    zVel = 0;
    SetVehicle();
}

void HandleTyreGrip::SetVehicle() {
    controllerV3 = VehicleRegistry::Of(GetSceneObject().GetEngine()).ActivePlayerVehicle();
}

// --- per frame: contacts, clocks and the time scale ----------------------------------------

void HandleTyreGrip::Update() {
    CarController* car = controllerV3.Get();
    if (!car)
        return;
    const float dt = Time::DeltaTime();
    tiresOnGround = 0;
    for (WheelPosition wheel : kWheelOrder) {
        if (car->WheelGrounded(wheel)) {
            // Must run before airTime is cleared. The first grounded wheel pays, and later wheels
            // in the same frame see 0, so one landing pays once.
            SetJumpScore();
            ++tiresOnGround;
            airTime = 0;
        }
    }
    if (tiresOnGround == 0) {
        airTime += dt;
        driftTime = 0;  // a jump ends a drift unpaid
        if (!GlobalManager::isGamePaused)
            Time::SetTimeScale(slowmoFactor);
    }
    // With one to three wheels down the slow motion stays on and the drift clock is held, neither
    // growing nor cleared. While paused, the time scale is left to the pause code.
    if (tiresOnGround < kMainWheelCount || GlobalManager::isGamePaused)
        return;
    Time::SetTimeScale(1);
    if (car->IsDrifting()) {
        driftTime += dt;
    } else {
        // The test is strict: a drift of exactly 0.5 s pays nothing, whereas a jump of exactly 0.5
        // s does pay.
        if (driftTime > kDriftPays)
            SetDriftScore();
        driftTime = 0;
    }
}

// --- per physics step: grip, downforce, extra gravity --------------------------------------

void HandleTyreGrip::FixedUpdate() {
    CarController* car = controllerV3.Get();
    if (!car)
        return;
    RigidBody* body = car->Body();
    if (!body)
        return;  // the car logged that it has no body
    const Transform& self = GetTransform();
    // Taken in the component's own axes, so x is the sideways slide and z the forward speed
    // whatever way the car faces.
    Vector3 local = self.InverseTransformDirection(body->Velocity());
    xVel = local.x;
    zVel = local.z;
    if (tiresOnGround == 0) {
        if (airTime > kGripUntil) {
            Vector3 gravity = PhysicsWorld::Of(GetSceneObject().GetEngine()).Gravity();
            // Scaled by mass so that light and heavy cars fall alike: 1200 kg under 9.81 m/s² gets
            // 1200 × 9.81 × 2 = 23544 N more.
            body->AddForce(gravity * body->Mass() * kExtraGravity);
            return;
        }
        if (airTime == kGripUntil)
            return;
    }
    const float step = Time::FixedDeltaTime();
    // The negative factor makes the push oppose the slide. With tireGrip 1000, a step of 0.02 s
    // and 2 m/s to the right, it is 2 × -140000 × 0.02 = -5600, towards the left.
    body->AddForce(self.Right() * xVel * (kGripFactor * tireGrip) * step);
    // The absolute value keeps the force pointing down in reverse as well.
    body->AddForce(self.Up() * (-downforce * std::abs(zVel)) * step);
}

// --- payments ---------------------------------------------------------------------------------

float HandleTyreGrip::Pay(float seconds) {
    CarController* car = controllerV3.Get();
    // The speed is read at the moment of payment, so a jump earns by its landing speed. At 80.7
    // km/h after 1.5 s the score is 80 × 1.5 = 120; with no car it is 0.
    float whole = Game::Driving::WholeSpeed(car ? car->SpeedKmh() : 0.0f);
    float score = whole * seconds;
    Game::Driving::PayScore(score);
    return score;
}

void HandleTyreGrip::SetJumpScore() {
    // Update calls this for every grounded wheel in every frame, so this check is what keeps
    // ordinary driving from paying.
    if (airTime < kJumpPays)
        return;
    // Pay is evaluated as an argument, before Announce starts, so the cash is credited even if no
    // message can be shown.
    Announce(&UIManager::floatingJumpMessage, "floatingJumpMessage", airTime, Pay(airTime),
             &HandleTyreGrip::OffJump);
}

void HandleTyreGrip::SetDriftScore() {
    Announce(&UIManager::floatingDriftMessage, "floatingDriftMessage", driftTime, Pay(driftTime),
             &HandleTyreGrip::OffDrift);
}

void HandleTyreGrip::Announce(UIManager::FloatingMessage UIManager::*member, const char* what,
                              float seconds, float score, void (HandleTyreGrip::*hide)()) {
    const auto* message = StuntMessage::Find(member, what);
    if (!message)
        return;
    // The callback runs when the drop ends, by which time this component may be destroyed; the Ref
    // lets it notice that.
    Ref<HandleTyreGrip> self(this);
    NumberFormat::FixedText<StuntMessage::kMessageRoom> text;
    text.AppendFixed1(seconds).Append(kCashLiteral).AppendGeneral(score);
    StuntMessage::Show(
        *message, text.View(),
        [self, hide] {
            if (self)
                self->Invoke(hide, StuntMessage::kHideDelay);
        },
        what);
}

void HandleTyreGrip::OffJump() {
    if (const auto* m = StuntMessage::Find(&UIManager::floatingJumpMessage, "floatingJumpMessage"))
        StuntMessage::Hide(*m, "floatingJumpMessage");
}

void HandleTyreGrip::OffDrift() {
    if (const auto* m =
            StuntMessage::Find(&UIManager::floatingDriftMessage, "floatingDriftMessage"))
        StuntMessage::Hide(*m, "floatingDriftMessage");
}
