/*
 * Runs IE_GlideCamera as a sequence in a ticking world and checks how many steps it makes, the t
 * it reports and the pose it leaves the camera in. Expected poses mostly come from GlidePose,
 * which one test checks directly against worked positions. Time::deltaTime is set by hand before a
 * glide starts, because the first step is made inside StartSequence, before a Tick has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "GraphicsTestUtil.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/CameraGlide.h"
#include "platform/engine/Time.h"

using namespace tv;

namespace {

// Does nothing but own the sequence, so the camera can be destroyed while the glide's owner lives
// on.
class Runner : public Component {};

class CameraGlideTest : public test::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    camera = &world.CreateObject("Camera").AddComponent<Camera>();
    runner = &world.CreateObject("Runner").AddComponent<Runner>();
  }
  // Starts the glide and ticks until it ends (or `maxFrames`), recording each step's t.
  SequenceId Run(CameraGlide glide, float dt, int maxFrames = 100) {
    Time::deltaTime = dt;
    glide.onStep = [this](float t) { steps.push_back(t); };
    const SequenceId id = runner->StartSequence(IE_GlideCamera(camera, from, to, std::move(glide)));
    // The step made at the start comes on top of the ticks, so a limit of 2 frames leaves three
    // steps recorded if the glide is still running.
    for (int i = 0; i < maxFrames && runner->IsSequenceRunning(id); ++i) world.Tick(dt);
    return id;
  }
  void ExpectPose(const CameraPose& expected) const {
    EXPECT_LT(Vector3::Distance(camera->transform().position(), expected.position), 1e-5f);
    EXPECT_LT(Quaternion::Angle(camera->transform().rotation(), expected.rotation), 1e-2f);
  }

  CameraPose from{{1, 0, 0}, Quaternion::Identity()};
  CameraPose to{{0, 3, 0}, Quaternion::Euler(0, 90, 0)};
  Camera* camera = nullptr;
  Runner* runner = nullptr;
  std::vector<float> steps;
};

// Rises to 1 at t = 1 and falls back after it, so clamping t first shows.
Curve RiseAndFall() {
  Curve c = Curve::Linear(0, 0, 1, 1);
  c.AddKey(Keyframe{2, 0, -1, -1});
  // The key at 1 still leaves with the rising slope of the straight line. With -1 at both ends the
  // second half is straight too, so the curve gives 0.8 at 1.2.
  c.keys[1].outTangent = -1;
  return c;
}

struct GlideCase {
  const char* name;
  float duration, dt;
  GlidePath path;
  std::optional<Curve> curve;
  bool clampBeforeCurve;
  int steps;          // steps made, the first in the starting frame
  float finalWeight;  // weight of the last step
};

void PrintTo(const GlideCase& c, std::ostream* os) { *os << c.name; }

class GlideSteps : public CameraGlideTest, public ::testing::WithParamInterface<GlideCase> {};

// Starts the sequence itself instead of through Run, to look at the step count before the first
// tick.
TEST_P(GlideSteps, StepsUntilTAtLeastOneAndEndsAtTheLastWeight) {
  const GlideCase& c = GetParam();
  CameraGlide glide;
  glide.duration = c.duration;
  glide.position = glide.rotation = c.path;
  glide.curve = c.curve;
  glide.clampBeforeCurve = c.clampBeforeCurve;
  Time::deltaTime = c.dt;
  glide.onStep = [this](float t) { steps.push_back(t); };
  const SequenceId id = runner->StartSequence(IE_GlideCamera(camera, from, to, std::move(glide)));
  ASSERT_EQ(steps.size(), 1u) << "the first step is made at once";
  for (int i = 0; i < 100 && runner->IsSequenceRunning(id); ++i) world.Tick(c.dt);
  ASSERT_EQ(int(steps.size()), c.steps);
  EXPECT_GE(steps.back(), 1.0f);
  // The pose follows the last weight and not simply the target, so a glide whose curve ends at 0.8
  // stops short of `to`.
  ExpectPose(GlidePose(from, to, c.path, c.path, c.finalWeight));
}

// With a duration of 0.25 and frames of 0.1, t runs 0.4, 0.8, 1.2, which makes three steps. With
// 0.5 and 0.3 it runs 0.6, 1.2: the curve read at 1.2 ends on 0.8, while clamping to 1 first ends
// on 1. A zero duration is finished by its first step.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlideSteps,
    ::testing::Values(GlideCase{"LinearNoCurve", 0.5f, 0.1f, GlidePath::Linear, std::nullopt, false, 5, 1.0f},
                      GlideCase{"OvershootClampsTheWeight", 0.25f, 0.1f, GlidePath::Linear, std::nullopt, false, 3, 1.0f},
                      GlideCase{"ZeroDurationOneStep", 0.0f, 0.1f, GlidePath::Spherical, std::nullopt, false, 1, 1.0f},
                      GlideCase{"CurveAtUnclampedT", 0.5f, 0.3f, GlidePath::Linear, RiseAndFall(), false, 2,
                                RiseAndFall().Evaluate(0.6f / 0.5f)},
                      GlideCase{"CurveAtClampedT", 0.5f, 0.3f, GlidePath::Linear, RiseAndFall(), true, 2, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Gentle (reduce motion): the same steps on the same frames, the weight the
// smooth step of the clamped t whatever the curve, so it never passes the end.
TEST_F(CameraGlideTest, GentleKeepsTheStepsAndEasesWithoutOvershoot) {
  CameraGlide glide;
  glide.duration = 1.0f;
  glide.curve = RiseAndFall();
  glide.gentle = true;
  std::vector<float> distances;
  // onStep runs after the camera has been moved, so the distance read here already belongs to that
  // step.
  glide.onStep = [&](float) { distances.push_back(Vector3::Distance(camera->transform().position(), from.position)); };
  Time::deltaTime = 0.25f;
  const SequenceId id = runner->StartSequence(IE_GlideCamera(camera, from, to, std::move(glide)));
  for (int i = 0; i < 100 && runner->IsSequenceRunning(id); ++i) world.Tick(0.25f);
  ASSERT_EQ(distances.size(), 4u) << "as many steps as without it";
  const float total = Vector3::Distance(to.position, from.position);
  const float expected[] = {0.15625f, 0.5f, 0.84375f, 1.0f};  // 3u^2 - 2u^3 at u = 0.25 ... 1
  // On a straight path the share of the distance covered equals the weight, so it can be compared
  // with the smooth step directly.
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(distances[i] / total, expected[i], 1e-4f) << i;
}

// Halfway between two points 2 from the origin, the spherical path keeps that radius and gives
// about 1.414 on both axes, while the straight one gives 1 and 1. The rotation is the same for
// both, and a weight of 1.7 is held at the end pose.
TEST_F(CameraGlideTest, SphericalTurnsThePositionAboutTheOriginLinearCutsAcross) {
  from = {{2, 0, 0}, Quaternion::Identity()};
  to = {{0, 2, 0}, Quaternion::Euler(0, 90, 0)};
  const float s = 2.0f / std::sqrt(2.0f);
  const CameraPose spherical = GlidePose(from, to, GlidePath::Spherical, GlidePath::Spherical, 0.5f);
  EXPECT_LT(Vector3::Distance(spherical.position, {s, s, 0}), 1e-5f);
  EXPECT_LT(Quaternion::Angle(spherical.rotation, Quaternion::Euler(0, 45, 0)), 1e-2f);
  const CameraPose linear = GlidePose(from, to, GlidePath::Linear, GlidePath::Linear, 0.5f);
  EXPECT_LT(Vector3::Distance(linear.position, {1, 1, 0}), 1e-5f);
  EXPECT_LT(Quaternion::Angle(linear.rotation, Quaternion::Euler(0, 45, 0)), 1e-2f);
  const CameraPose clamped = GlidePose(from, to, GlidePath::Linear, GlidePath::Linear, 1.7f);
  EXPECT_LT(Vector3::Distance(clamped.position, to.position), 1e-6f);
}

TEST_F(CameraGlideTest, ProceedFalseAfterAWaitEndsTheGlideWhereItIs) {
  CameraGlide glide;
  glide.duration = 1.0f;
  bool go = true;
  glide.proceed = [&go] { return go; };
  Run(std::move(glide), 0.1f, 2);
  // Three steps have been made by now, one at the start and two in ticks. `proceed` is asked after
  // the wait, so the next tick ends the glide before a fourth step and the camera stays at a t of
  // about 0.3.
  go = false;
  world.Tick(0.1f);
  world.Tick(0.1f);
  ASSERT_EQ(steps.size(), 3u);
  ExpectPose(GlidePose(from, to, GlidePath::Linear, GlidePath::Linear, steps.back()));
}

// The runner outlives the camera, so the sequence is not stopped along with its owner and has to
// notice the loss itself.
TEST_F(CameraGlideTest, ACameraDestroyedMidwayEndsTheGlideWithoutTouchingIt) {
  CameraGlide glide;
  glide.duration = 1.0f;
  const SequenceId id = Run(std::move(glide), 0.1f, 2);
  ASSERT_TRUE(runner->IsSequenceRunning(id));
  const std::size_t before = steps.size();
  world.Destroy(camera->gameObject());
  world.Tick(0.1f);
  world.Tick(0.1f);
  EXPECT_FALSE(runner->IsSequenceRunning(id));
  EXPECT_LE(steps.size(), before + 1) << "at most the step of the frame it was doomed in";
}

}  // namespace
