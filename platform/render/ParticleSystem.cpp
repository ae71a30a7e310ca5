/*
 * Simulates particles in world space and decides how many to emit each frame. Play resets the
 * clock of a system that is not emitting and fires the burst; Update then ages and moves the
 * living particles, removes the dead and emits new ones through Emit. Emission and playing are two
 * flags, since a system past its duration still plays until its last particle is gone.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace Platform {

void ParticleSystem::Awake() {
    if (playOnAwake)
        Play();
}

void ParticleSystem::Play() {
    // Only a system that is not emitting starts a new cycle. Calling Play during emission leaves
    // the clock and the debt alone but still fires another burst.
    if (!emitting_) {
        time_ = 0.0f;
        emitDebt_ = 0.0f;
    }
    emitting_ = true;
    playing_ = true;
    // Room for every particle the system may have alive, taken once when it first plays, so
    // emitting during play takes nothing from the heap.
    const size_t room = size_t(std::clamp(maxParticles, 0, kParticleLimit));
    // Clearing a vector keeps its capacity, so playing again with the same limit reserves nothing.
    if (particles_.capacity() < room)
        particles_.reserve(room);
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    emitting_ = false;
    playing_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

bool ParticleSystem::IsPlaying() const {
    return playing_;
}

void ParticleSystem::Update() {
    float dt = Time::DeltaTime();
    if (dt <= 0.0f)
        return;
    Vector3 g(0.0f, -9.81f * gravity, 0.0f);
    const bool grows = endSize >= 0.0f;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        // Size is worked out afresh from age, not accumulated: from 0.5 to 0 it is 0.25 at half
        // the lifetime. The division relies on Emit keeping lifetime above zero.
        if (grows)
            p.size = startSize + (endSize - startSize) * std::min(p.age / p.lifetime, 1.0f);
    }
    // The dead go before emission, so their places can be filled in the same frame.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (emitting_) {
        time_ += dt;
        // The frame that reaches the duration emits nothing more.
        if (!looping && time_ >= duration) {
            emitting_ = false;
        } else {
            // Debt beyond what could ever be alive is dropped, so a huge rate stays cheap.
            float room = float(std::clamp(maxParticles, 0, kParticleLimit));
            emitDebt_ = std::min(emitDebt_ + std::max(emissionRate, 0.0f) * dt, room);
            int n = int(emitDebt_);
            // The fraction is carried over, so low rates work at high frame rates. At 10 per
            // second and 0.016 s a frame the debt grows by 0.16; the seventh frame reaches 1.12,
            // emits one and keeps 0.12.
            emitDebt_ -= float(n);
            Emit(n);
        }
    }
    if (playing_ && !emitting_ && particles_.empty())
        playing_ = false;
}

float ParticleSystem::NextRandom() {
    // xorshift32: small, fast and repeatable.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    // The top 24 bits fit a float exactly, so the result can be 0 but never 1. The state must not
    // be zero, or xorshift would stay at zero.
    return float(random_ >> 8) / float(1u << 24);
}

void ParticleSystem::Emit(int count) {
    const Transform& t = GetTransform();
    Vector3 origin = t.Position();
    Quaternion rotation = t.Rotation();
    const int limit = std::clamp(maxParticles, 0, kParticleLimit);
    for (int i = 0; i < count && int(particles_.size()) < limit; ++i) {
        float spread = coneAngle * NextRandom();
        float around = 360.0f * NextRandom();
        // Read from the right: forward is tilted by up to coneAngle, then spun round z by any
        // angle. The object's rotation is applied afterwards, when the velocity is set.
        Vector3 dir = Math::FromEuler(Vector3(0, 0, around)) *
                      Math::FromEuler(Vector3(spread, 0, 0)) * Math::Forward;
        Particle p;
        p.position = origin;
        p.velocity = rotation * dir * startSpeed;
        p.lifetime = std::max(startLifetime, 0.001f);
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("Clear", &ParticleSystem::Clear);
}

}  // namespace Platform
