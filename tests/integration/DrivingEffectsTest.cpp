// The driving effects in the shipped scenes, on the real car: smoke, skid marks and the tyres'
// squeal in a handbrake drift and none on a straight run, the engine's note rising with the
// revs, the nitro's flame and wider view, dust, a thump and a camera shake where a jump from a
// ramp comes down, and the speed lines of its slow motion.
#include <gtest/gtest.h>

#include "game/driving/DrivingEffects.h"
#include "integration/ShippedGameplay.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/CanvasGroup.h"

using namespace Platform;

namespace {

class DrivingEffectsPlay : public TestSupport::ShippedGameplay {
protected:
    size_t Alive(const std::string& emitter) {
        return Find("Canvas/Gameplay/Driving Effects/" + emitter)
            ->GetComponent<ParticleSystem>()
            ->Particles()
            .size();
    }
    int Plays(const std::string& clip) { return AudioSystem::Of(E()).Recording()->PlayCount(clip); }
    float Volume(const std::string& band) {
        auto* s = Find("Canvas/Gameplay/Driving Effects/" + band)->GetComponent<AudioSource>();
        return s->IsPlaying() ? s->Volume() : 0.0f;
    }
    void Hold(const DriverInput& input, double seconds) {
        DriverInputProvider::Of(E()).Set("test", input);
        Seconds(seconds);
        DriverInputProvider::Of(E()).Release("test");
    }
};

TEST_F(DrivingEffectsPlay, TheScreenAnswersDriftsBoostsAndJumps) {
    IntoTheWorld();
    const float baseFov = Camera::Main()->fieldOfView;
    Seconds(0.5);
    EXPECT_GT(Volume("Engine Low"), 0.1f) << "no idle";
    EXPECT_EQ(Volume("Engine High"), 0.0f);

    float highest = 0;
    DriverInputProvider::Of(E()).Set("test", {.throttle = 1});
    for (int frame = 0; frame < 3 * 60; ++frame) {
        Frames(1);
        highest = std::max(highest, Volume("Engine High"));
    }
    DriverInputProvider::Of(E()).Release("test");
    EXPECT_GT(highest, 0.1f) << "the engine never reached its high band";
    EXPECT_EQ(Alive("Smoke Left") + Alive("Skid Right"), 0u) << "smoke on a straight run";
    EXPECT_EQ(Volume("Squeal"), 0.0f);
    DriverInputProvider::Of(E()).Set("test", {.throttle = 1, .steer = 1, .handbrake = 1});
    float squeal = 0;
    for (int frame = 0; frame < 48; ++frame) {
        Frames(1);
        squeal = std::max(squeal, Volume("Squeal"));
    }
    DriverInputProvider::Of(E()).Release("test");
    EXPECT_GT(Alive("Smoke Left") + Alive("Smoke Right"), 10u) << "no smoke in a drift";
    EXPECT_GT(Alive("Skid Left") + Alive("Skid Right"), 10u) << "no skid marks in a drift";
    EXPECT_GT(squeal, 0.2f) << "no squeal in a drift";

    Hold({.throttle = 1, .boost = 1}, 1.0);
    EXPECT_GT(Alive("Flame"), 5u);
    EXPECT_GT(Camera::Main()->fieldOfView, baseFov + 8);
    // The garage in the middle of a boost shows the showroom through the camera's own lens.
    DriverInputProvider::Of(E()).Set("test", {.throttle = 1, .boost = 1});
    Tap("Canvas/Gameplay/Garage");
    DriverInputProvider::Of(E()).Release("test");
    EXPECT_NEAR(Camera::Main()->fieldOfView, baseFov, 0.01f);
    Tap("Canvas/Garage/Play");
    ASSERT_TRUE(WaitFor("Canvas/Gameplay/Garage"));
    Seconds(2);
    EXPECT_EQ(Alive("Flame"), 0u);
    EXPECT_NEAR(Camera::Main()->fieldOfView, baseFov, 0.01f);

    // Off the small ramp at full speed: slow motion in the air with the speed lines up, and
    // dust and a shake where it lands.
    Player()->GetTransform().SetPositionAndRotation(Vector3(100, 1, -380), Quaternion(1, 0, 0, 0));
    auto* effects = Find("Canvas/Gameplay/Driving Effects")->GetComponent<DrivingEffects>();
    auto* lines = Find("Canvas/Gameplay/Speed Lines")->GetComponent<CanvasGroup>();
    float linesMost = 0, scaleLeast = 1;
    size_t dustMost = 0;
    bool shook = false;
    DriverInputProvider::Of(E()).Set("test", {.throttle = 1, .boost = 1});
    for (int frame = 0; frame < 10 * 60; ++frame) {
        Frames(1);
        linesMost = std::max(linesMost, lines->Alpha());
        scaleLeast = std::min(scaleLeast, Time::TimeScale());
        dustMost = std::max(dustMost, Alive("Dust"));
        shook = shook || effects->ShakeLeft() > 0;
    }
    DriverInputProvider::Of(E()).Release("test");
    EXPECT_LT(scaleLeast, 0.9f) << "the jump never went into slow motion";
    EXPECT_GT(linesMost, 0.5f);
    EXPECT_GT(dustMost, 20u);
    EXPECT_TRUE(shook);
    EXPECT_GE(Plays("Landing"), 1);
    EXPECT_EQ(lines->Alpha(), 0.0f) << "speed lines left up on the ground";
    EXPECT_EQ(NewErrors(), "");
}

}  // namespace
