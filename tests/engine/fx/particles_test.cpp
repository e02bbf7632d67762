// The CPU particle system on the manual clock: emission by rate into a fixed buffer, ageing out,
// stopping and clearing, and the per-engine list the renderer draws from.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assembly/engine.h"
#include "engine/fx/particles.h"

namespace engine {
namespace {

struct ParticlesTest : ::testing::Test {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();

    // The fields are set before the step, so the system wakes with the values of the case and is
    // ready to play when returned.
    ParticleSystem* Make(float rate, int capacity, float lifetime) {
        auto* go = GameObject::Create("Smoke");
        auto* p = go->AddComponent<ParticleSystem>();
        p->emissionRate = rate;
        p->maxParticles = capacity;
        p->lifetime = lifetime;
        rt.Step(1.0f / 60);  // awake
        return p;
    }
    // Compares addresses only, so it shows membership of the current engine's list and nothing
    // about the system's state.
    bool Listed(const ParticleSystem* p) const {
        const auto& all = ParticleSystem::All();
        return std::find(all.begin(), all.end(), p) != all.end();
    }
};

TEST_F(ParticlesTest, EmitsByRateAgesOutAndNeverOutgrowsItsBuffer) {
    struct Case {
        float rate;
        int capacity;
        float lifetime, seconds;
        int atLeast, atMost;
    };
    // Alive at the end: rate x time until the first ones die (lifetime varies ±25%), then about rate x lifetime,
    // never more than the buffer holds.
    const Case cases[] = {
        {30, 64, 2.0f, 1.0f, 28, 31},
        {30, 64, 0.8f, 3.0f, 15, 32},
        {200, 16, 2.0f, 1.0f, 16, 16},
    };
    // In the first case 30 a second for 1 s gives about 30, and none die because the shortest life
    // is 1.5 s. In the second, 30 x 0.8 is about 24. The third would emit 200 but has room for 16.
    for (const Case& c : cases) {
        ParticleSystem* p = Make(c.rate, c.capacity, c.lifetime);
        p->Play();
        // Simulate is called directly in slices of 0.02 s, 50 to the second, without stepping the
        // runtime.
        for (int i = 0; i < static_cast<int>(c.seconds * 50); ++i) p->Simulate(0.02f);
        EXPECT_GE(p->particleCount(), c.atLeast) << c.rate << " " << c.capacity;
        EXPECT_LE(p->particleCount(), c.atMost) << c.rate << " " << c.capacity;
        for (int i = 0; i < p->particleCount(); ++i) EXPECT_LT(p->particle(i).age, p->particle(i).lifetime);
    }
}

TEST_F(ParticlesTest, StoppedSmokeFadesOutAndADisabledSystemLeavesTheList) {
    ParticleSystem* p = Make(40, 64, 1.0f);
    EXPECT_TRUE(Listed(p));
    p->Play();
    rt.Advance(0.5f);
    const uint64_t emitted = p->emittedTotal();
    // About 40 x 0.5 = 20 are alive, since the shortest life is 0.75 s; the bound leaves slack.
    EXPECT_GT(p->particleCount(), 10);
    const Vec3 start = p->transform()->position();
    const Particle& first = p->particle(0);
    EXPECT_NE(first.position, start) << "they fly off the emitter";

    p->Stop();
    rt.Advance(0.5f);
    EXPECT_EQ(p->emittedTotal(), emitted) << "no new ones once stopped";
    // With the half second above this makes 1.5 s since the stop, longer than the longest possible
    // life of 1.25 s.
    rt.Advance(1.0f);
    EXPECT_EQ(p->particleCount(), 0) << "the live ones age out";

    p->Play();
    rt.Advance(0.2f);
    EXPECT_GT(p->particleCount(), 0);
    // Disabling empties the system at once, where Stop lets the live particles age out.
    p->gameObject()->SetActive(false);
    EXPECT_FALSE(Listed(p));
    EXPECT_EQ(p->particleCount(), 0);
    p->gameObject()->SetActive(true);
    EXPECT_TRUE(Listed(p));
}

TEST_F(ParticlesTest, EachEngineDrawsOnlyItsOwnSystems) {
    ParticleSystem* mine = Make(10, 8, 1.0f);
    {
        // While this engine lives, Create and All work on it; when the block ends, All must give
        // the first engine's list again.
        Engine other = Engine::ForTest();
        EXPECT_TRUE(ParticleSystem::All().empty()) << "a second engine starts with none";
        auto* theirs = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
        other.Step(1.0f / 60);
        ASSERT_EQ(ParticleSystem::All().size(), 1u);
        EXPECT_EQ(ParticleSystem::All()[0], theirs);
    }
    ASSERT_EQ(ParticleSystem::All().size(), 1u);
    EXPECT_EQ(ParticleSystem::All()[0], mine);
    GameObject::Destroy(mine->gameObject());
    // Gives the destroy a frame to complete before the list is read.
    rt.Step(1.0f / 60);
    EXPECT_TRUE(ParticleSystem::All().empty());
}

}  // namespace
}  // namespace engine
