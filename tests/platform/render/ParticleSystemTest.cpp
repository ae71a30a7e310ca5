// ParticleSystem over a particle's life: a system with an end size grows (or shrinks) each
// particle from its start size to its end size as it ages, one without keeps the start size,
// and emitting after the first play takes no more room.
#include <gtest/gtest.h>

#include "platform/engine/SceneObject.h"
#include "platform/render/ParticleSystem.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class ParticleLife : public TestSupport::EngineFixture {};

TEST_F(ParticleLife, SizeRunsFromStartToEndOverTheLifetime) {
    struct Case {
        float endSize;
        float atHalfLife;
    };
    for (const Case c : {Case{3.0f, 2.0f}, Case{0.0f, 0.5f}, Case{-1.0f, 1.0f}}) {
        SCOPED_TRACE(c.endSize);
        auto& p = SceneObject::Create("Smoke").AddComponent<ParticleSystem>();
        p.playOnAwake = false;
        p.startSize = 1.0f;
        p.endSize = c.endSize;
        p.startLifetime = 1.0f;
        p.emissionRate = 0.0f;
        p.burstCount = 1;
        p.maxParticles = 50;
        p.Play();
        const size_t room = p.Particles().capacity();
        Seconds(0.5);
        ASSERT_EQ(p.Particles().size(), 1u);
        EXPECT_NEAR(p.Particles()[0].size, c.atHalfLife, 0.05f);
        p.emissionRate = 40.0f;
        Seconds(0.4);
        EXPECT_GT(p.Particles().size(), 10u);
        EXPECT_EQ(p.Particles().capacity(), room);
    }
}

}  // namespace
