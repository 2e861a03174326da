/*
 * Checks how a PuzzleBox reacts to reported completions, both live and restored from a count. The
 * shared frame fixture supplies the loaded box, the puzzle camera, the recorded sounds and the
 * clock; Run steps through frames and notes when each visible effect first happens. A live report
 * lights one ornament slot after a delay, with or without a camera look, and the fourth also opens
 * the box. A restored count shows the end state at once, and boxes with a missing piece must still
 * report completion.
 */
#include <cmath>
#include <string>
#include <vector>

#include "platform/math/Scalar.h"
#include "unit/puzzles/FrameTestUtil.h"

namespace tv {
namespace {

using frametest::DT;
using frametest::FrameTest;

class BoxTest : public FrameTest {
 protected:
  MeshRenderer& Renderer() { return *box->_renderer; }
  // Lit means the slot has a material of its own that carries the active material's name. The name
  // is compared because an own material is a different object from the shared one it looks like.
  bool Lit(int slot) {
    MeshRenderer& r = Renderer();
    return r.HasOwnMaterial(slot) && r.sharedMaterial(slot) != box->inactiveMaterial &&
           r.sharedMaterial(slot)->name == box->activeMaterial->name;
  }
  Color Tint(int slot) { return Renderer().GetColor(slot, PuzzleBox::TINT); }
  // The unsigned angle in degrees from the closed pose, so it tells how far the handle has turned
  // but not which way. It reads the fixture's own box.
  float HandleAngle() {
    return Quaternion::Angle(Quaternion::Identity(), box->boxDoorHandle->transform().localRotation());
  }

  // Times (seconds after the start) of the first frame at which each happened.
  struct Timeline {
    // -1 stands for never seen, which is why tests check for a negative time when something must
    // not happen.
    float look = -1, ornamentClip = -1, openClip = -1, hiddenActive = -1, handleMoving = -1, tintWhite = -1;
  };
  // Each time is kept from the first frame that shows the effect, so its precision is one frame. A
  // negative slot leaves the tint unwatched.
  Timeline Run(float seconds, int slot) {
    Timeline t;
    // The added half rounds to the nearest frame; plain truncation could lose one when the
    // division lands just below a whole number.
    const int frames = static_cast<int>(seconds / DT + 0.5f);
    for (int f = 1; f <= frames; ++f) {
      Tick();
      const float now = f * DT;
      if (t.look < 0 && PuzzleCamera()->enabled()) t.look = now;
      if (t.ornamentClip < 0 && HeardCount("box_ornament") > 0) t.ornamentClip = now;
      if (t.openClip < 0 && HeardCount("box_open") > 0) t.openClip = now;
      if (t.hiddenActive < 0 && box->hiddenPuzzle->gameObject().activeSelf()) t.hiddenActive = now;
      if (t.handleMoving < 0 && HandleAngle() > 0.01f) t.handleMoving = now;
      // Lit comes first so that a white tint read from a slot still on the shared material does
      // not count as finished.
      if (t.tintWhite < 0 && slot >= 0 && Lit(slot) && Tint(slot).r >= 1.0f) t.tintWhite = now;
    }
    return t;
  }
};

// Slots 1 to 4 are the ornaments, one per puzzle, and share a single unlit material until they are
// lit. Slot 0 belongs to the handle and has a different material from the beginning.
TEST_F(BoxTest, CreationHidesThePuzzleAndSharesTheUnlitLook) {
  LoadBoth();
  EXPECT_FALSE(box->hiddenPuzzle->gameObject().activeSelf());
  ASSERT_EQ(Renderer().materialCount(), 5);
  EXPECT_NE(Renderer().sharedMaterial(0), box->inactiveMaterial);
  for (int slot = 1; slot <= 4; ++slot) {
    EXPECT_EQ(Renderer().sharedMaterial(slot), box->inactiveMaterial) << "slot " << slot;
    EXPECT_FALSE(Renderer().HasOwnMaterial(slot));
  }
  EXPECT_EQ(box->puzzlesCompleted, 0);
  EXPECT_TRUE(box->_alwaysPeek);
}

TEST_F(BoxTest, DimTintIsANearBlack) {
  const Color dim = PuzzleBox::DimTint();
  EXPECT_NEAR(dim.r, 0.05f, 0.005f);
  EXPECT_NEAR(dim.g, 0.05f, 0.005f);
  EXPECT_NEAR(dim.b, 0.05f, 0.005f);
  EXPECT_EQ(dim.a, 1.0f);
}

struct CompletionCase {
  const char* name;
  int nth;  // which completion is reported (the ones before are restored)
  bool alwaysPeek;
  // The first completion peeks whatever the flag says, the second and third follow the flag, and
  // the fourth does not peek because the opening has a look of its own.
  bool peeks;
};
class BoxCompletion : public BoxTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(BoxCompletion, PeeksOrLightsAfterASecond) {
  const CompletionCase& c = GetParam();
  LoadBoth();
  box->SetAlwaysPeek(c.alwaysPeek);
  // Restores the earlier completions silently, so the timeline below contains only the one being
  // reported.
  box->SetPuzzlesCompleted(c.nth - 1);
  int completed = 0;
  box->OnCompleted += [&] { ++completed; };
  // Drops sounds recorded during loading, which would otherwise count as heard in the first frame.
  device->ClearEvents();
  box->PuzzleCompleted();
  EXPECT_EQ(box->puzzlesCompleted, c.nth);
  const Timeline t = Run(8.0f, c.nth);
  // Waits end on frame boundaries and several follow one another, so each time may be off by a
  // couple of frames.
  const float tol = 2.5f * DT;
  // The ornament ramps from the dim tint to white over 3 s after its clip.
  if (c.peeks) {
    EXPECT_NEAR(t.look, 1.0f, tol);
    EXPECT_NEAR(t.ornamentClip, 3.0f, tol) << "after the 1 s wait and the 2 s look";
    // 1 s wait, 2 s look and 3 s ramp make 6 s; without the look the same ramp ends at 4 s.
    EXPECT_NEAR(t.tintWhite, 6.0f, tol);
  } else {
    EXPECT_NEAR(t.ornamentClip, 1.0f, tol);
    EXPECT_NEAR(t.tintWhite, 4.0f, tol);
  }
  EXPECT_TRUE(Lit(c.nth));
  for (int slot = c.nth + 1; slot <= 4; ++slot) EXPECT_FALSE(Lit(slot)) << "slot " << slot;
  if (c.nth == 4) {
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(t.look, 1.0f, tol) << "the opening look";
    EXPECT_NEAR(t.hiddenActive, 1.0f, tol);
    EXPECT_NEAR(t.openClip, 2.8f, tol);
    EXPECT_TRUE(Lit(0));
    EXPECT_NEAR(HandleAngle(), 160.0f, 0.05f);
    // The handle starts to turn only after the opening clip at 2.8 s and its glow, not together
    // with the sound.
    EXPECT_GT(t.handleMoving, 3.3f);
  } else {
    EXPECT_EQ(completed, 0);
    EXPECT_LT(t.openClip, 0);
    EXPECT_FALSE(box->hiddenPuzzle->gameObject().activeSelf());
    EXPECT_FALSE(Lit(0));
  }
  // The fourth is left out because it moves the camera for the opening even though it does not
  // count as a peek.
  if (!c.peeks && c.nth != 4) {
    EXPECT_LT(t.look, 0) << "no camera move";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxCompletion,
                         ::testing::Values(CompletionCase{"FirstPeek", 1, true, true}, CompletionCase{"FirstNoFlag", 1, false, true},
                                           CompletionCase{"SecondPeek", 2, true, true}, CompletionCase{"SecondNoFlag", 2, false, false},
                                           CompletionCase{"ThirdPeek", 3, true, true}, CompletionCase{"ThirdNoFlag", 3, false, false},
                                           CompletionCase{"FourthPeek", 4, true, false}, CompletionCase{"FourthNoFlag", 4, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxTest, TheFourthCompletionsTimelineAndOnCompletedFirst) {
  LoadBoth();
  box->SetPuzzlesCompleted(3);
  // Both start as true, so the checks also fail if the callback is not called from within
  // PuzzleCompleted.
  bool hiddenActiveAtCallback = true, lookingAtCallback = true;
  box->OnCompleted += [&] {
    hiddenActiveAtCallback = box->hiddenPuzzle->gameObject().activeSelf();
    lookingAtCallback = PuzzleCamera()->enabled();
  };
  device->ClearEvents();
  box->PuzzleCompleted();
  EXPECT_FALSE(hiddenActiveAtCallback);
  EXPECT_FALSE(lookingAtCallback);
  // The waits add up: the checks fall at 3.3, 3.45, 5.7 and 5.85 s, on either side of the end of
  // the glow and the end of the swing.
  Seconds(3.3f);
  EXPECT_LT(Tint(0).r, 1.0f) << "the handle glows until about 3.4 s";
  Seconds(0.15f);
  EXPECT_GE(Tint(0).r, 1.0f);
  Seconds(2.25f);
  EXPECT_LT(HandleAngle(), 160.0f) << "swinging until about 5.8 s";
  Seconds(0.15f);
  EXPECT_NEAR(HandleAngle(), 160.0f, 0.05f);
}

TEST_F(BoxTest, OverlappingReportsLightTheirOwnSlots) {
  LoadBoth();
  box->SetAlwaysPeek(false);
  box->PuzzleCompleted();  // peeks: slot 1 at 3 s
  box->PuzzleCompleted();  // no peek: slot 2 at 1 s
  Seconds(1.5f);
  EXPECT_TRUE(Lit(2));
  EXPECT_FALSE(Lit(1));
  Seconds(2.0f);
  EXPECT_TRUE(Lit(1)) << "the peek lights the slot fixed when it was asked, not the count now";
  // At 8.5 s both ramps are long over, slot 1 at about 6 s and slot 2 at about 4 s.
  Seconds(5.0f);
  EXPECT_NEAR(Tint(1).r, 1.0f, 1e-3f) << "the unclamped ramp ends at white";
  EXPECT_NEAR(Tint(2).r, 1.0f, 1e-3f);
  EXPECT_FALSE(Lit(3));
}

TEST_F(BoxTest, ReportsPastTheFourthAreIgnored) {
  LoadBoth();
  int completed = 0;
  box->OnCompleted += [&] { ++completed; };
  // Six reports in a row: four are counted and the last two each log a line, without a second
  // OnCompleted.
  for (int i = 0; i < 6; ++i) box->PuzzleCompleted();
  EXPECT_EQ(box->puzzlesCompleted, 4);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(LinesContaining("a completion past the fourth is ignored"), 2);
  // Asking again after the fourth must not raise the event a second time.
  box->CheckCompleted();
  EXPECT_EQ(completed, 1);
}

// given is clamped to 0 to 4, so 7 becomes 4 and -1 becomes 0; only those out-of-range values log
// a line.
struct RestoreCase {
  int given;
  int count;
  bool logged;
};
class BoxRestore : public BoxTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(BoxRestore, ShowsTheCountAtOnceWithoutSoundCameraOrCallback) {
  const RestoreCase& c = GetParam();
  LoadBoth();
  int completed = 0;
  box->OnCompleted += [&] { ++completed; };
  device->ClearEvents();
  box->SetPuzzlesCompleted(c.given);
  EXPECT_EQ(box->puzzlesCompleted, c.count);
  for (int slot = 1; slot <= 4; ++slot) {
    EXPECT_EQ(Lit(slot), slot <= c.count) << "slot " << slot;
    if (slot <= c.count) {
      // Full white straight away, without the three-second ramp of a live completion.
      EXPECT_EQ(Tint(slot), Color::White());
    } else {
      EXPECT_EQ(Renderer().sharedMaterial(slot), box->inactiveMaterial);
    }
  }
  EXPECT_EQ(Lit(0), c.count == 4);
  EXPECT_NEAR(HandleAngle(), c.count == 4 ? 160.0f : 0.0f, 0.05f);
  // A live report starts its effects after one second, so time has to pass before silence and an
  // idle camera mean anything. The hidden puzzle stays inactive even at a count of four.
  Seconds(1.0f);
  EXPECT_FALSE(box->hiddenPuzzle->gameObject().activeSelf());
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(Heard().empty());
  EXPECT_FALSE(PuzzleCamera()->enabled());
  EXPECT_EQ(LinesContaining("SetPuzzlesCompleted("), c.logged ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, BoxRestore,
                         ::testing::Values(RestoreCase{0, 0, false}, RestoreCase{2, 2, false}, RestoreCase{4, 4, false},
                                           RestoreCase{7, 4, true}, RestoreCase{-1, 0, true}));

struct BrokenBoxCase {
  // Also selects the missing piece: the test compares this text, so a new case needs a matching
  // branch there.
  const char* name;
  const char* expectLine;
};
class BrokenBox : public BoxTest, public ::testing::WithParamInterface<BrokenBoxCase> {};

// The box is built in code from the fixture's pieces, with one of them missing.
TEST_P(BrokenBox, StillReportsItsCompletionAtFour) {
  const std::string broken = GetParam().name;
  LoadBoth();
  GameObject& object = world.CreateObject("BrokenBox");
  // Kept inactive while its fields are filled in, so the box does not start up half assembled.
  object.SetActive(false);
  GameObject& handle = world.CreateObject("Handle", &object.transform());
  MeshRenderer& renderer = handle.AddComponent<MeshRenderer>();
  renderer.SetSharedMaterials(std::vector<MaterialRef>(broken == "FourSlots" ? 4 : 5, nullptr));
  GameObject& hidden = world.CreateObject("Hidden", &object.transform());
  FixturePuzzle& hiddenPuzzle = hidden.AddComponent<FixturePuzzle>();
  PuzzleBox& b = object.AddComponent<PuzzleBox>();
  b.hiddenPuzzle = broken == "NoHiddenPuzzle" ? nullptr : &hiddenPuzzle;
  b.boxDoorHandle = broken == "NoHandle" ? nullptr : &handle;
  b.openCameraTarget = Object("Box/LookFrom");
  b.inactiveMaterial = box->inactiveMaterial;
  b.activeMaterial = box->activeMaterial;
  // Destroyed ahead of the tick, so the renderer is gone by the time the box is activated.
  if (broken == "NoRenderer") World::Current().Destroy(renderer);
  Tick();
  object.SetActive(true);
  int completed = 0;
  b.OnCompleted += [&] { ++completed; };
  for (int i = 0; i < 4; ++i) b.PuzzleCompleted();
  // Longer than the whole opening, which ends at about 5.8 s, so each delayed step gets to meet
  // the missing piece.
  Seconds(7.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_GE(LinesContaining(GetParam().expectLine), 1);
  // The restore path has to cope with the missing piece as well.
  b.SetPuzzlesCompleted(4);
  EXPECT_EQ(HandleAngle(), 0.0f) << "the fixture's own box is untouched";
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenBox,
                         ::testing::Values(BrokenBoxCase{"NoHiddenPuzzle", "hiddenPuzzle is not set"},
                                           BrokenBoxCase{"NoHandle", "boxDoorHandle is not set"},
                                           BrokenBoxCase{"NoRenderer", "no MeshRenderer on or below boxDoorHandle"},
                                           BrokenBoxCase{"FourSlots", "has 4 material slots, not 5"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv
