/*
 * Checks the particle system's timeline, random streams, emission shapes, motion, lifetime curves
 * and loading from scene data. Most tests configure a system through Make, start it with Play and
 * advance it by fixed steps through Run, so results do not depend on real time. Other tests drive
 * it through object activation or world ticks instead. Particle counts and positions are then
 * compared with values worked out from the settings.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GraphicsTestUtil.h"
#include "platform/graphics/ParticleSystem.h"

using namespace tv;

namespace {

class Particles : public test::GraphicsTest {
 protected:
  // A system on an inactive object, so nothing plays before it is set up.
  ParticleSystem& Make(const std::function<void(ParticleSystem&)>& setup = nullptr, const std::string& name = "PS") {
    GameObject& go = world.CreateObject(name);
    go.SetActive(false);
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();
    // The baseline is a single one-second cycle that emits nothing, so a test's particles come
    // from what its own setup adds. The fixed seed makes runs repeatable.
    ps.playOnAwake = false;
    ps.rateOverTime = 0;
    ps.startLifetime = 1.0f;
    ps.duration = 1.0f;
    ps.loop = false;
    ps.seed = 11;
    // Setup runs after the defaults and before activation, so it can override any of them,
    // including playOnAwake, which takes effect when the object is activated below.
    if (setup) setup(ps);
    go.SetActive(true);
    return ps;
  }
  static void Run(ParticleSystem& ps, float seconds, float step = 0.1f) {
    // Adding up steps in floating point can leave t just short of the target; the small margin
    // prevents an extra step then. Zero seconds runs no step, and a time that is not a multiple of
    // the step is rounded up.
    for (float t = 0; t < seconds - 1e-4f; t += step) ps.Simulate(step);
  }
};

struct CountCase {
  const char* name;
  std::function<void(ParticleSystem&)> setup;
  float seconds;  // simulated after Play
  int expected;
};

class ParticleCounts : public Particles, public ::testing::WithParamInterface<CountCase> {};

TEST_P(ParticleCounts, EmitWhatTheTimelineSays) {
  ParticleSystem& ps = Make(GetParam().setup);
  // A case with 0 seconds sees just what Play itself emits.
  ps.Play();
  Run(ps, GetParam().seconds);
  EXPECT_EQ(ps.particleCount(), GetParam().expected);
}

// Simulation moves in 0.1 s steps, so the burst at 0.45 s is absent after 0.4 s and present after
// 0.5 s. Cases that count over a longer time raise the lifetime to 5 s, so that no particle dies
// before the count.
const std::vector<CountCase> kCounts = {
    {"BurstAtZeroComesOutInPlay", [](ParticleSystem& p) { p.bursts = {{0, 30}}; }, 0.0f, 30},
    {"BurstCappedByMaxParticles",
     [](ParticleSystem& p) {
       p.bursts = {{0, 30}};
       p.maxParticles = 12;
     },
     0.0f, 12},
    {"LaterBurstWaitsForItsTime", [](ParticleSystem& p) { p.bursts = {{0.45f, 8}}; }, 0.4f, 0},
    {"LaterBurstFires", [](ParticleSystem& p) { p.bursts = {{0.45f, 8}}; }, 0.5f, 8},
    {"TwoBursts",
     [](ParticleSystem& p) {
       p.startLifetime = 5.0f;
       p.bursts = {{0, 3}, {0.25f, 4}};
     },
     0.3f, 7},
    {"RateOverTime",
     [](ParticleSystem& p) {
       p.rateOverTime = 10;
       p.startLifetime = 5.0f;
     },
     1.0f, 10},
    {"RateStopsAtTheEndOfACycle",
     [](ParticleSystem& p) {
       // One cycle lasts 1 s and does not loop, so the second simulated second adds nothing and
       // the count stays at 10 * 1 = 10.
       p.rateOverTime = 10;
       p.startLifetime = 5.0f;
     },
     2.0f, 10},
    {"LoopRestartsBursts",
     [](ParticleSystem& p) {
       // Cycles begin at 0, 0.5 and 1.0 s, and the one that starts exactly at the end counts too:
       // 3 * 5 = 15.
       p.loop = true;
       p.duration = 0.5f;
       p.startLifetime = 5.0f;
       p.bursts = {{0, 5}};
     },
     1.0f, 15},
    {"ZeroLifetimeEmitsNothing",
     [](ParticleSystem& p) {
       p.startLifetime = 0.0f;
       p.bursts = {{0, 5}};
     },
     0.0f, 0},
    {"NegativeBurstCountIgnored", [](ParticleSystem& p) { p.bursts = {{0, -4}}; }, 0.0f, 0},
};

INSTANTIATE_TEST_SUITE_P(Timeline, ParticleCounts, ::testing::ValuesIn(kCounts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifetime) {
  ParticleSystem& ps = Make([](ParticleSystem& p) {
    p.bursts = {{0, 6}};
    // Lifetimes are drawn between 0.5 and 1 s. At 0.4 s all six must be alive, and at 0.4 + 0.7 =
    // 1.1 s even the longest has ended.
    p.startLifetime = ParticleRange(0.5f, 1.0f);
  });
  ps.Play();
  Run(ps, 0.4f);
  EXPECT_EQ(ps.particleCount(), 6);
  for (const Particle& p : ps.particles()) EXPECT_GE(p.lifetime, 0.5f);
  Run(ps, 0.7f);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying()) << "a finished non-looping system stops playing";
}

TEST_F(Particles, PlayWhilePlayingRestartsNothing) {
  ParticleSystem& ps = Make([](ParticleSystem& p) {
    p.bursts = {{0, 5}};
    p.startLifetime = 5.0f;
  });
  ps.Play();
  Run(ps, 0.3f);
  // Time and position are saved by value, so they still hold the old state when compared after the
  // second Play.
  const float t = ps.time();
  const Vector3 first = ps.particles()[0].position;
  ps.Play();
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 5) << "no second burst";
  EXPECT_FLOAT_EQ(ps.time(), t);
  EXPECT_EQ(ps.particles()[0].position, first);
}

TEST_F(Particles, StopEndsEmissionAndLetsParticlesLiveOut) {
  ParticleSystem& ps = Make([](ParticleSystem& p) {
    p.rateOverTime = 20;
    p.loop = true;
    p.startLifetime = 0.5f;
  });
  ps.Play();
  Run(ps, 0.3f);
  const int alive = ps.particleCount();
  EXPECT_GT(alive, 0);
  ps.Stop();
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_FALSE(ps.isEmitting());
  // One step after Stop, particles born late in the first 0.3 s are still within their 0.5 s
  // lifetime. The later run of 0.6 s outlasts all of them.
  ps.Simulate(0.1f);
  EXPECT_GT(ps.particleCount(), 0);
  EXPECT_LE(ps.particleCount(), alive);
  Run(ps, 0.6f);
  EXPECT_EQ(ps.particleCount(), 0);
  ps.Play();
  EXPECT_TRUE(ps.isPlaying()) << "a stopped system plays again";
}

TEST_F(Particles, PlayOnAwakeAndDisable) {
  ParticleSystem& ps = Make([](ParticleSystem& p) {
    p.playOnAwake = true;
    p.bursts = {{0, 4}};
  });
  // Nobody calls Play here: activation at the end of Make started the system and released the
  // burst at time zero. Deactivating drops the particles at once, unlike Stop, which lets them
  // live out.
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 4);
  ps.gameObject().SetActive(false);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 0);
  ps.gameObject().SetActive(true);
  EXPECT_TRUE(ps.isPlaying());
}

TEST_F(Particles, UpdateSimulatesWithTheFrameTime) {
  ParticleSystem& ps = Make([](ParticleSystem& p) {
    p.bursts = {{0, 1}};
    p.startLifetime = 1.0f;
  });
  ps.Play();
  // Thirty frames of 1/60 s add up to 0.5 s of age. The check would also catch a system that is
  // advanced twice per frame.
  for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60.0f);
  ASSERT_EQ(ps.particleCount(), 1);
  EXPECT_NEAR(ps.particles()[0].age, 0.5f, 1e-3f);
}

// Keeps the order of the particle list, so comparing two results also compares emission order.
std::vector<Vector3> Positions(const ParticleSystem& ps) {
  std::vector<Vector3> out;
  for (const Particle& p : ps.particles()) out.push_back(p.position);
  return out;
}

TEST_F(Particles, SameSeedSamePositions) {
  auto setup = [](ParticleSystem& p) {
    p.bursts = {{0, 20}};
    p.rateOverTime = 15;
    p.startSpeed = ParticleRange(1, 3);
    p.shape = ParticleShape::Sphere;
    p.startLifetime = 5.0f;
    p.seed = 1234;
  };
  ParticleSystem& one = Make(setup, "One");
  ParticleSystem& two = Make(setup, "Two");
  one.Play();
  two.Play();
  // Both systems are started before either is run, and they are advanced one after the other. They
  // can match only if each draws from its own random stream.
  Run(one, 0.5f);
  Run(two, 0.5f);
  EXPECT_EQ(Positions(one), Positions(two));

  ParticleSystem& other = Make([&](ParticleSystem& p) {
    setup(p);
    p.seed = 99;
  });
  other.Play();
  Run(other, 0.5f);
  EXPECT_NE(Positions(one), Positions(other));
}

TEST_F(Particles, SeedZeroFollowsTheEngineRandom) {
  auto setup = [](ParticleSystem& p) {
    p.bursts = {{0, 10}};
    p.shape = ParticleShape::Box;
    p.seed = 0;
  };
  ParticleSystem& one = Make(setup, "One");
  ParticleSystem& two = Make(setup, "Two");
  // Resetting the global generator before each Play gives both systems the same starting point, so
  // their bursts match.
  Random::Global().InitState(77);
  one.Play();
  Random::Global().InitState(77);
  two.Play();
  EXPECT_EQ(Positions(one), Positions(two));
  one.Stop();
  // Stop leaves live particles in place, so they are cleared before the new burst. That burst
  // draws from where the second system left the global stream, which is why the positions differ.
  one.Clear();
  one.Play();
  EXPECT_NE(Positions(one), Positions(two)) << "the global stream moved on";
}

struct ShapeCase {
  const char* name;
  ParticleShape shape;
};

class ParticleShapes : public Particles, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ParticleShapes, EmitInsideTheShapeAndAlongItsDirection) {
  ParticleSystem& ps = Make([](ParticleSystem& p) {
    p.shape = GetParam().shape;
    p.radius = 0.5f;
    p.angle = 30;
    p.boxSize = {2, 1, 0.5f};
    p.startSpeed = 2.0f;
    p.bursts = {{0, 200}};
    // The cap equals the burst size so that it cannot cut the sample short.
    p.maxParticles = 200;
  });
  ps.transform().SetPosition({10, 0, 0});
  // The offset and the turn make sure that emission goes through the object's transform; at the
  // origin without rotation, a mistake there would not show.
  ps.transform().SetEulerAngles({0, 90, 0});  // forward = +x
  ps.Play();
  ASSERT_EQ(ps.particleCount(), 200);
  for (const Particle& p : ps.particles()) {
    // Positions are taken back through the full transform, directions through the inverse rotation
    // alone, so both can be compared with the shape in its own space.
    const Vector3 local = ps.transform().InverseTransformPoint(p.position);
    const Vector3 dir = Quaternion::Inverse(ps.transform().rotation()) * p.velocity.Normalized();
    EXPECT_NEAR(p.velocity.Magnitude(), 2.0f, 1e-4f);
    switch (GetParam().shape) {
      case ParticleShape::Sphere:
        // Particles start inside the ball and move away from its centre; the tolerance covers a
        // start very near the centre.
        EXPECT_LE(local.Magnitude(), 0.5f + 1e-4f);
        EXPECT_GT(Vector3::Dot(dir, local), -1e-4f) << "outward";
        break;
      case ParticleShape::Cone:
        // A cone emits from a flat disc at local z = 0, with directions up to the given angle from
        // forward.
        EXPECT_NEAR(local.z, 0.0f, 1e-4f);
        EXPECT_LE(local.Magnitude(), 0.5f + 1e-4f);
        EXPECT_LE(Vector3::Angle(dir, Vector3::Forward()), 30.0f + 1e-2f);
        break;
      case ParticleShape::Box:
        // Limits are half the box size: 1, 0.5 and 0.25. Every particle moves straight forward,
        // with no spread.
        EXPECT_LE(std::fabs(local.x), 1.0f + 1e-4f);
        EXPECT_LE(std::fabs(local.y), 0.5f + 1e-4f);
        EXPECT_LE(std::fabs(local.z), 0.25f + 1e-4f);
        EXPECT_NEAR(Vector3::Angle(dir, Vector3::Forward()), 0.0f, 1e-2f);
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ParticleShapes,
                         ::testing::Values(ShapeCase{"Sphere", ParticleShape::Sphere},
                                           ShapeCase{"Cone", ParticleShape::Cone}, ShapeCase{"Box", ParticleShape::Box}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Particles, GravityPullsDownInWorldSpace) {
  ParticleSystem& ps = Make([](ParticleSystem& p) {
    p.startSpeed = 0.0f;
    p.gravity = 1.0f;
    p.startLifetime = 5.0f;
    p.bursts = {{0, 1}};
    p.shape = ParticleShape::Box;
    // A box of zero size puts the particle exactly at the origin, so its whole displacement comes
    // from gravity.
    p.boxSize = {0, 0, 0};
  });
  // With the object rolled by 90 degrees, gravity applied in local space would move the particle
  // along world x, which the last check rules out.
  ps.transform().SetEulerAngles({0, 0, 90});
  ps.Play();
  // The step length is part of the expected value: ten steps of 0.1 s end near -5.396, while the
  // exact parabola would give -4.905.
  Run(ps, 1.0f);
  ASSERT_EQ(ps.particleCount(), 1);
  // Semi-implicit steps of 0.1 s: y = -g * 0.1^2 * (1 + 2 + ... + 10).
  EXPECT_NEAR(ps.particles()[0].position.y, -9.81f * 0.01f * 55.0f, 1e-3f);
  EXPECT_NEAR(ps.particles()[0].position.x, 0.0f, 1e-4f);
}

TEST_F(Particles, SizeAndColourOverLifetime) {
  ParticleSystem& ps = Make([](ParticleSystem& p) {
    p.bursts = {{0, 1}};
    p.startSize = 2.0f;
    p.startColor = {1, 0.5f, 0.5f, 1};
    p.startLifetime = 1.0f;
    p.sizeOverLifetime = Curve::Linear(0, 1, 1, 0);
    p.colorOverLifetime.keys = {{0, Color::White()}, {1, Color{1, 1, 1, 0}}};
  });
  ps.Play();
  Run(ps, 0.5f);
  const Particle& p = ps.particles().at(0);
  // Halfway through life the curve gives 0.5, so size is 2 * 0.5 = 1. Colour multiplies too: alpha
  // is 1 * 0.5, and green keeps its starting 0.5 under the white gradient.
  EXPECT_NEAR(ps.CurrentSize(p), 1.0f, 1e-4f);
  EXPECT_NEAR(ps.CurrentColor(p).a, 0.5f, 1e-4f);
  EXPECT_NEAR(ps.CurrentColor(p).g, 0.5f, 1e-4f);
}

TEST_F(Particles, SceneDataTakesRangesAndRecords) {
  GameObject& go = world.CreateObject("Loaded");
  ParticleSystem& ps = go.AddComponent<ParticleSystem>();
  // The loader is fetched by component name and called directly, so field parsing is tested
  // without building a scene.
  const ComponentType* type = ComponentRegistry::Get().Find("ParticleSystem");
  ASSERT_NE(type, nullptr);
  LoadContext ctx;
  json j = json::parse(R"({"startSpeed": [1, 2], "startSize": 0.5, "bursts": [{"time": 0.5, "count": 3}],
                           "shape": "Sphere", "simulationSpace": "Local",
                           "colorOverLifetime": {"keys": [{"time": 0, "color": [1, 0, 0, 1]}]}})");
  ASSERT_TRUE(type->load(ps, j, ctx)) << ctx.error;
  EXPECT_EQ(ps.startSpeed.min, 1.0f);
  EXPECT_EQ(ps.startSpeed.max, 2.0f);
  // A single number sets both ends of the range, while a pair sets min and max.
  EXPECT_EQ(ps.startSize.min, 0.5f);
  EXPECT_EQ(ps.startSize.max, 0.5f);
  ASSERT_EQ(ps.bursts.size(), 1u);
  EXPECT_EQ(ps.bursts[0].count, 3);
  EXPECT_EQ(ps.shape, ParticleShape::Sphere);
  EXPECT_EQ(ps.simulationSpace, ParticleSpace::Local);
  // With one key the gradient is constant, so a time past that key still gives its colour.
  EXPECT_EQ(ps.colorOverLifetime.Evaluate(0.7f), Color::Red());

  // A fresh context is used so that the error can only come from this load. A range of three
  // numbers is refused, and the message must name the field.
  LoadContext bad;
  EXPECT_FALSE(type->load(ps, json::parse(R"({"startSpeed": [1, 2, 3]})"), bad));
  EXPECT_NE(bad.error.find("startSpeed"), std::string::npos) << bad.error;
}

}  // namespace
