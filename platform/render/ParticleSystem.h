// ParticleSystem: emits short-lived particles from its object, simulated on the CPU each frame
// in game time (so it stands still at time scale 0); the renderer draws Particles().
// Play starts emitting (and restarts a finished system); Stop stops emitting and lets the
// living particles run out; IsPlaying is true from Play until Stop, or, for a system that does
// not loop, until its duration is over and its last particle has died.
// Emission uses the system's own random sequence, so effects never disturb the game's shared
// random generator.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

namespace Platform {

struct Particle {
    Vector3 position{0.0f};  // world space
    Vector3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    Color color;
};

class ParticleSystem : public Component {
public:
    float duration = 5.0f;  // seconds of one cycle
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 2.0f;
    float startSpeed = 5.0f;
    float startSize = 0.5f;
    float endSize = -1.0f;  // size at the end of a particle's life; below 0: startSize
    Color startColor = Color::White();
    float emissionRate = 10.0f;  // particles per second
    int burstCount = 0;          // particles emitted at once on Play
    float coneAngle = 25.0f;     // spread around the object's forward, degrees
    float gravity = 0.0f;        // multiplier of 9.81 m/s^2 downwards
    int maxParticles = 1000;     // at most kParticleLimit are ever alive

    static constexpr int kParticleLimit = 10000;

    void Play();
    void Stop();
    // Removes every living particle.
    void Clear();
    bool IsPlaying() const;
    bool IsEmitting() const { return emitting_; }
    const std::vector<Particle>& Particles() const { return particles_; }

    void Awake() override;
    void Update() override;

    static void Reflect(TypeBuilder<ParticleSystem>& t);

private:
    void Emit(int count);
    float NextRandom();  // 0..1

    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool playing_ = false;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;
    uint32_t random_ = 0x9e3779b9u;
};

}  // namespace Platform
