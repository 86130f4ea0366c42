/*
 * Steps small worlds by hand and checks how a particle emitter births, moves, draws and ends its
 * particles. Sparks supplies one set of settings that most tests narrow until the result can be
 * counted or computed. Emitter wraps a world, a node and the component, and holds playback back
 * until a test calls Play. Time passes through World::Step alone, in frames of 0.1 s unless told
 * otherwise, so the expected counts follow from rate, lifetime and frame number.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/World.h"

namespace torvane {
namespace {

using testing::ExpectNear;

EmitterSettings Sparks() {
    EmitterSettings s;
    s.rate = 10;
    s.bursts = {{0, 5}};
    s.lifetimeMin = 0.5f;
    s.lifetimeMax = 1.5f;
    s.speedMin = 20;
    s.speedMax = 80;
    s.spread = 90;
    s.area = {100, 20};
    s.gravity = {0, -30};
    s.duration = 100;
    return s;
}

// The world is declared first because the node's initializer creates the node inside it.
struct Emitter {
    World world;
    Node& node = world.SceneRoot().CreateChild("Sparks");
    ParticleSystem* ps = nullptr;
    explicit Emitter(std::uint64_t seed, EmitterSettings s = Sparks()) {
        // Seeded before the component exists, so whatever the particle system takes from this
        // generator comes after the seed.
        world.GetRandom().Seed(seed);
        node.Rect().Place({0, 0}, {10, 10}, {200, 100});
        s.playOnEnable = false;
        ps = &node.AddComponent<ParticleSystem>();
        ps->SetSettings(std::move(s));
    }
    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
};

// Compares exactly and in order, with no tolerance: equal seeds must repeat each float bit for
// bit. The size check also keeps the index valid for b.
bool SameParticles(const ParticleSystem& a, const ParticleSystem& b) {
    if (a.Particles().size() != b.Particles().size()) return false;
    for (std::size_t i = 0; i < a.Particles().size(); ++i) {
        const auto &p = a.Particles()[i], &q = b.Particles()[i];
        if (p.position != q.position || p.velocity != q.velocity || p.lifetime != q.lifetime) return false;
    }
    return true;
}

TEST(ParticleSystem, TheSameSeedGivesTheSameParticles) {
    Emitter a(42), b(42), c(43);
    for (Emitter* e : {&a, &b, &c}) {
        e->ps->Play();
        e->Run(12);
    }
    // Without this, two empty lists would pass as equal.
    EXPECT_FALSE(a.ps->Particles().empty());
    EXPECT_TRUE(SameParticles(*a.ps, *b.ps));
    EXPECT_FALSE(SameParticles(*a.ps, *c.ps));
    // Particles draw from their own generator: the game's draws are not shifted.
    EXPECT_EQ(a.world.GetRandom().NextU32(), b.world.GetRandom().NextU32());
}

TEST(ParticleSystem, EmitsByRateAndBurstAndStopLetsThemDie) {
    EmitterSettings s = Sparks();
    // One fixed lifetime makes the time of each death predictable.
    s.lifetimeMin = s.lifetimeMax = 1;
    Emitter e(1, s);
    e.Run(1);
    EXPECT_FALSE(e.ps->IsAlive());
    EXPECT_EQ(e.world.SecondsUntilWake(), std::nullopt);  // idle until played
    e.ps->Play();
    e.Run(1);
    EXPECT_EQ(e.ps->Particles().size(), 6u);  // the burst and one from the rate
    // Four more frames at 10 a second add four, 6 + 4 = 10, and at 0.5 s nothing has reached its 1
    // s lifetime.
    e.Run(4);
    EXPECT_EQ(e.ps->Particles().size(), 10u);

    e.ps->Stop();
    EXPECT_TRUE(e.ps->IsAlive());
    e.Run(5);
    EXPECT_FALSE(e.ps->Particles().empty());  // the living ones fly on
    // This makes eleven frames since Stop: 1.1 s outlasts even the youngest particle's 1 s.
    e.Run(6);
    EXPECT_TRUE(e.ps->Particles().empty());
    EXPECT_FALSE(e.ps->IsAlive());
    EXPECT_EQ(e.world.SecondsUntilWake(), std::nullopt);  // no updates once dead

    e.ps->Play();
    e.Run(1);
    EXPECT_EQ(e.ps->Particles().size(), 6u);  // Play starts a new cycle: the burst again
    // Clear drops the particles but leaves the cycle running, unlike Stop, which does the reverse.
    e.ps->Clear();
    EXPECT_TRUE(e.ps->Particles().empty());
    EXPECT_TRUE(e.ps->IsPlaying());
}

TEST(ParticleSystem, PlaysByItselfOnEachActivation) {
    World world;
    Node& node = world.SceneRoot().CreateChild("Embers");
    auto& ps = node.AddComponent<ParticleSystem>(Sparks());
    world.Step(0.1f);
    EXPECT_TRUE(ps.IsPlaying());
    ps.Stop();
    // No frame runs between the two calls, so even an immediate off and on has to restart what
    // Stop ended.
    node.SetActive(false);
    node.SetActive(true);
    world.Step(0.1f);
    EXPECT_TRUE(ps.IsPlaying());
}

TEST(ParticleSystem, OneShotCyclesEndAndTheCapHolds) {
    EmitterSettings s = Sparks();
    s.looping = false;
    s.duration = 0.5f;
    s.rate = 100;
    s.bursts = {};
    s.maxParticles = 30;
    // Longer than the 2.1 s simulated, so no death frees a place under the cap.
    s.lifetimeMin = s.lifetimeMax = 10;
    Emitter e(3, s);
    e.ps->Play();
    e.Run(1);
    EXPECT_EQ(e.ps->Particles().size(), 10u);
    e.Run(20);
    EXPECT_FALSE(e.ps->IsPlaying());
    EXPECT_EQ(e.ps->Particles().size(), 30u);  // 50 were due; the cap kept 30
}

TEST(ParticleSystem, WorldSpaceParticlesStayWhereTheyWereBorn) {
    for (bool worldSpace : {true, false}) {
        EmitterSettings s = Sparks();
        s.worldSpace = worldSpace;
        s.bursts = {{0, 1}};
        s.rate = 0;
        // With no speed, gravity or area, the single particle stays at its birth point, and just
        // the emitter's move can shift it.
        s.speedMin = s.speedMax = 0;
        s.gravity = {};
        s.area = {};
        s.lifetimeMin = s.lifetimeMax = 10;
        s.size = {{0, 4}};
        s.sprite = "particles/spark";
        Emitter e(5, s);
        e.ps->Play();
        e.Run(1);
        e.node.Rect().SetAnchoredPosition({300, 100});  // the emitter moves 100 right
        DrawList list;
        e.world.Draw(list);
        ASSERT_EQ(list.Size(), 1u);
        const DrawItem& item = list.Items()[0];
        EXPECT_EQ(item.kind, DrawItem::Kind::Picture);
        EXPECT_EQ(*item.picture, "particles/spark");
        // Corners 0 and 2 are opposite, so their mean is the centre.
        const Vec2 centre = (item.corners[0] + item.corners[2]) * 0.5f;
        ExpectNear(centre, worldSpace ? Vec2{200, 100} : Vec2{300, 100});  // born at the pivot
        ExpectNear(item.corners[2] - item.corners[0], {4, 4});
    }
}

TEST(ParticleSystem, GravityPullsInEmitterUnits) {
    EmitterSettings s = Sparks();
    s.bursts = {{0, 1}};
    s.rate = 0;
    s.speedMin = s.speedMax = 0;
    s.gravity = {0, -10};
    s.lifetimeMin = s.lifetimeMax = 10;
    Emitter e(9, s);
    e.node.Rect().SetLocalScale({2, 2, 1});  // under a scaled canvas, world pixels double
    e.ps->Play();
    e.Run(10);
    // Gravity of -10 under a scale of 2 is -20 in world units. The particle is born in the first
    // of the ten frames and accelerates in the other nine, 0.9 s, which gives -18.
    ExpectNear(e.ps->Particles()[0].velocity, {0, -20 * 0.9f}, 1e-3f);
}

}  // namespace
}  // namespace torvane
