/*
 * Walks the player into a trigger plate's volume and checks what follows: the camera look, the
 * countdown, the one firing with its sound, particles and blocker, the one-second move and the
 * final pan. LoadWorld comes first, since it fills the shared plate pointer; each test then
 * adjusts the plate's delay, targets or random source before the step. Parameterised cases cover
 * the combinations of those settings and the steps that must set nothing off.
 */
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/math/Random.h"
#include "unit/world/TovrinWorld.h"

namespace tv {
namespace {

using worldtest::DT;
using worldtest::TovrinWorld;

// A seed whose first draw is below 0.5 (low) or not.
uint64_t SeedDrawing(bool low) {
  // Returns the seed and not the generator, whose first draw is already spent; the caller builds a
  // fresh one from it.
  for (uint64_t seed = 1;; ++seed) {
    Random r(seed);
    if ((r.Value() < 0.5f) == low) return seed;
  }
}

// Frames after the step until `delay` counted down in place falls below 0
// (1: the frame of the step itself).
int FramesUntilBelowZero(float delay) {
  // Subtracts step by step instead of dividing, so float rounding builds up as in a countdown.
  // Exactly 0 doesn't count as below, so a delay of 0 gives 1 frame.
  int frames = 0;
  do {
    delay -= DT;
    ++frames;
  } while (!(delay < 0.0f));
  return frames;
}

bool SamePose(const Camera& camera, const GameObject& target) {
  return Vector3::Distance(camera.transform().position(), target.transform().position()) < 1e-3f &&
         Quaternion::Angle(camera.transform().rotation(), target.transform().rotation()) < 0.05f;
}

class TriggerTest : public TovrinWorld {
 protected:
  // The plate's place before its move, so it names the same spot after the plate has gone to its
  // target.
  Vector3 PlateSpot() const { return plate->originalPosition; }
  GameObject& Blocker() const { return *Object("Blocker"); }
};

// look and pan keep or clear the activation and completion camera targets; lowDraw picks a first
// draw below 0.5, for which stone_trigger_1 is expected instead of stone_trigger_2.
struct PlateCase {
  const char* name;
  float delay;
  bool look;
  bool pan;
  bool lowDraw;
};
class PlateTable : public TriggerTest, public ::testing::WithParamInterface<PlateCase> {};

TEST_P(PlateTable, FiresOnceMovesAndPansAsAsked) {
  const PlateCase& c = GetParam();
  LoadWorld();
  plate->triggerDelay = c.delay;
  if (!c.look) plate->activationCameraTarget = nullptr;
  if (!c.pan) plate->completionCameraTarget = nullptr;
  // The plate gets a pointer to this local generator, so it has to outlive the ticks below.
  Random draws(SeedDrawing(c.lowDraw));
  plate->random = &draws;
  int fired = 0;
  int firedFrame = -1;
  int frame = 0;
  bool blockerOffAtFire = false, particlesAtFire = false;
  plate->TriggerAction() += [&] {
    ++fired;
    firedFrame = frame;
    blockerOffAtFire = !Blocker().activeSelf();
    particlesAtFire = plate->activationParticles->isPlaying();
  };
  device->ClearEvents();
  WalkTo(PlateSpot());
  // Set before the tick because the handler reads it during the tick: with no delay the plate
  // fires in frame 1, the frame of the step itself.
  frame = 1;
  Tick();
  EXPECT_TRUE(plate->isTriggered);
  EXPECT_EQ(PuzzleCamera()->enabled(), c.look) << "the look takes the view at once";
  for (frame = 2; frame <= int(3.0f / DT); ++frame) Tick();

  EXPECT_EQ(fired, 1);
  EXPECT_EQ(firedFrame, FramesUntilBelowZero(c.delay)) << "the first tick below 0";
  EXPECT_TRUE(blockerOffAtFire);
  EXPECT_TRUE(plate->triggerSound);
  EXPECT_EQ(HeardCount("stone_trigger_1"), c.lowDraw ? 1 : 0);
  EXPECT_EQ(HeardCount("stone_trigger_2"), c.lowDraw ? 0 : 1);
  EXPECT_TRUE(particlesAtFire);
  EXPECT_LT(Vector3::Distance(plate->transform().position(), plate->targetPosition), 1e-4f);
  EXPECT_GE(plate->timer, 1.0f);
  // The flag stays set after the pan has ended, which is why it can still be read here.
  EXPECT_EQ(plate->isUpdatingCompletionCamera, c.pan);
  if (c.pan) {
    EXPECT_TRUE(PuzzleCamera()->enabled());
    EXPECT_TRUE(SamePose(*PuzzleCamera(), *Object("PlateView"))) << "panned to the completion view";
    EXPECT_FALSE(ControlsOn()) << "the view is left away";
    // Only once: a camera moved elsewhere stays there.
    PuzzleCamera()->transform().SetPosition({50, 50, 50});
    Seconds(1.0f);
    EXPECT_EQ(PuzzleCamera()->transform().position(), (Vector3{50, 50, 50}));
  } else if (c.look) {
    EXPECT_TRUE(PuzzleCamera()->enabled());
    const Vector3 toTarget = (Object("PlateLook")->transform().position() - PuzzleCamera()->transform().position());
    // A dot product above 0.999 puts the target within about 2.6 degrees of the camera's forward
    // direction.
    EXPECT_GT(Vector3::Dot(PuzzleCamera()->transform().forward(), toTarget.Normalized()), 0.999f);
    EXPECT_FALSE(ControlsOn());
  } else {
    EXPECT_FALSE(PuzzleCamera()->enabled()) << "no target: camera untouched";
    EXPECT_TRUE(ControlsOn()) << "no target: controls untouched";
  }
  Seconds(1.0f);
  EXPECT_LT(Vector3::Distance(plate->transform().position(), plate->targetPosition), 1e-4f) << "kept at its target";
  EXPECT_EQ(fired, 1);
}

std::vector<PlateCase> PlateCases() {
  std::vector<PlateCase> cases;
  // Each case keeps a bare pointer into these strings, so they must outlive the call and never
  // move. 2 delays * 4 target sets * 2 draws make 16 names, which the reserve holds without
  // reallocating; more cases need a larger reserve.
  static std::vector<std::string> names;
  names.reserve(16);
  for (float delay : {0.0f, 0.5f})
    for (int targets = 0; targets < 4; ++targets)
      for (bool low : {true, false}) {
        // Bit 1 of targets is the look and bit 2 the pan. With a delay, targets 3 and a low draw
        // the name is DelayLookPanDraw03.
        const bool look = targets & 1, pan = targets & 2;
        names.push_back(std::string(delay > 0 ? "Delay" : "NoDelay") + (look ? "Look" : "") + (pan ? "Pan" : "") +
                        (!look && !pan ? "NoTargets" : "") + (low ? "Draw03" : "Draw07"));
        cases.push_back({names.back().c_str(), delay, look, pan, low});
      }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, PlateTable, ::testing::ValuesIn(PlateCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, TheMoveIsASphericalOneOverOneSecond) {
  LoadWorld();
  plate->triggerDelay = 0;
  plate->activationCameraTarget = plate->completionCameraTarget = nullptr;
  WalkTo(PlateSpot());
  Tick();
  // The tick of the step already counts towards the move, so this brings it to half a second.
  Seconds(0.5f - DT);
  // Uses the plate's own timer, so a frame of timing difference cannot blur whether the path is a
  // Slerp.
  const Vector3 expected = Vector3::Slerp(plate->originalPosition, plate->targetPosition, plate->timer);
  EXPECT_NEAR(plate->timer, 0.5f, 1.5f * DT);
  EXPECT_LT(Vector3::Distance(plate->transform().position(), expected), 1e-5f);
}

struct QuietCase {
  const char* name;
};
class QuietPlate : public TriggerTest, public ::testing::WithParamInterface<QuietCase> {};

// Each of these steps sets nothing off (after a first, counted run for "SecondStep").
TEST_P(QuietPlate, SetsNothingOff) {
  const std::string c = GetParam().name;
  LoadWorld();
  plate->triggerDelay = 0;
  int fired = 0;
  plate->TriggerAction() += [&] { ++fired; };
  const Vector3 start = plate->transform().position();
  if (c == "SecondStep") {
    // Without this the first run would leave the view away and the controls off, and the camera
    // checks at the end would fail for a reason unrelated to the second step.
    plate->activationCameraTarget = plate->completionCameraTarget = nullptr;
    StepOn(PlateSpot());
    Seconds(2.0f);
    ASSERT_EQ(fired, 1);
    fired = 0;
  } else if (c == "Restored") {
    plate->SetTriggerCompleted(true);
    EXPECT_FALSE(Blocker().activeSelf());
    EXPECT_LT(Vector3::Distance(plate->transform().position(), plate->targetPosition), 1e-5f);
  } else if (c == "RestoreFalse") {
    plate->SetTriggerCompleted(false);
    EXPECT_FALSE(plate->isTriggered);
    EXPECT_FALSE(plate->isCompleted);
    EXPECT_EQ(plate->transform().position(), start);
    EXPECT_TRUE(Blocker().activeSelf());
    Seconds(1.0f);
    EXPECT_EQ(plate->transform().position(), start);
    EXPECT_EQ(fired, 0);
    // Restoring false leaves the plate untriggered and ready to fire, so the shared step below
    // doesn't fit this case.
    return;
  } else if (c == "Untagged") {
    Fpc()->gameObject().tag = "Untagged";
  }
  device->ClearEvents();
  // StepOn leaves the volumes before coming back, so even a player already standing on the plate
  // makes a new entry.
  StepOn(PlateSpot());
  Seconds(2.0f);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(Heard().empty());
  EXPECT_FALSE(PuzzleCamera()->enabled());
  EXPECT_TRUE(ControlsOn());
  if (c == "Untagged") {
    EXPECT_EQ(plate->isTriggered, false);
    EXPECT_EQ(plate->transform().position(), start);
    EXPECT_TRUE(Blocker().activeSelf());
  }
  if (c == "Restored") {
    EXPECT_TRUE(plate->isCompleted);
    // A restored plate is completed without its sound ever being marked as played.
    EXPECT_FALSE(plate->triggerSound);
    EXPECT_LT(Vector3::Distance(plate->transform().position(), plate->targetPosition), 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, QuietPlate,
                         ::testing::Values(QuietCase{"SecondStep"}, QuietCase{"Restored"}, QuietCase{"RestoreFalse"},
                                           QuietCase{"Untagged"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, APlateWithoutTargetStaysAndStillFires) {
  LoadWorld();
  GameObject& object = world.CreateObject("Loose");
  // Kept inactive until the volume and blockers are set. The box then spans x -4 to -2, y 0 to 1
  // and z -13 to -11, so the walk below ends inside it.
  object.SetActive(false);
  object.transform().SetPosition({-3, 0, -12});
  BoxCollider& volume = object.AddComponent<BoxCollider>();
  volume.isTrigger = true;
  volume.size = {2, 1, 2};
  volume.center = {0, 0.5f, 0};
  Trigger& loose = object.AddComponent<Trigger>();
  // Empty blocker entries must not keep the plate from firing.
  loose.blockers = {nullptr, nullptr};
  object.SetActive(true);
  EXPECT_EQ(LinesContaining("targetTransition is not set"), 1);
  int fired = 0;
  loose.TriggerAction() += [&] { ++fired; };
  WalkTo({-3, 0, -12});
  Seconds(2.0f);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(object.transform().position(), (Vector3{-3, 0, -12}));
}

TEST_F(TriggerTest, BoundCameraOperationsMoveTheView) {
  LoadWorld();
  plate->PanCamera(Object("PlateView"), false);
  Seconds(1.0f);
  EXPECT_TRUE(SamePose(*PuzzleCamera(), *Object("PlateView")));
  EXPECT_FALSE(ControlsOn());
  plate->LookCamera(nullptr);
  EXPECT_EQ(LinesContaining("IE_LookCamera needs a camera target"), 1);
}

TEST_F(TriggerTest, GoingToTheMenuEndsALookWhereItIs) {
  LoadWorld();
  // Five seconds keep the plate from firing during the few frames ticked here, so no move or pan
  // mixes with the look.
  plate->triggerDelay = 5;
  WalkTo(PlateSpot());
  Tick(5);
  ASSERT_TRUE(PuzzleCamera()->enabled());
  Gui()->GoToMenu();
  // Read right after GoToMenu; a glide still running would turn the camera during the next ten
  // frames.
  const Quaternion at = PuzzleCamera()->transform().rotation();
  Tick(10);
  EXPECT_LT(Quaternion::Angle(PuzzleCamera()->transform().rotation(), at), 1e-3f) << "the glide ended";
}

}  // namespace
}  // namespace tv
