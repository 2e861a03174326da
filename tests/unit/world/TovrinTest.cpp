/*
 * Drives a Tovrin through unlock, restore, completion and root lighting one frame at a time and
 * checks when each effect appears and where the body comes to rest. Tests call LoadWorld first,
 * which fills the shared tovrin pointer with the level's two-tier one; MakeTovrin then builds
 * extra ones with chosen tiers or missing parts. Timings are the first frame at which a state is
 * seen, so they are compared within a few DT. Recorded audio events are cleared just before the
 * call under test, so that Heard() holds its clips alone.
 */
#include <cmath>
#include <string>
#include <vector>

#include "audio/AudioGame.h"
#include "gui/UIScale.h"
#include "platform/engine/Time.h"
#include "platform/math/Random.h"
#include "unit/world/TovrinWorld.h"

namespace tv {
namespace {

using worldtest::DT;
using worldtest::TovrinWorld;

// The expected z values fit height * (tier - count) / count, plus 1.2 for tier 1 of 2 or 3 and
// minus 1.2 for tier 3 of 3. For height 8.8, count 3, tier 1 that is -5.8667 + 1.2 = -4.6667.
struct ZRow {
  float height;
  int count;
  int tier;
  float z;
};

TEST(TovrinZ, RestHeightsOfEachTierCount) {
  const std::vector<ZRow> rows = {
      {8.8f, 1, 1, 0.0f},       {8.8f, 2, 1, -3.2f},      {8.8f, 2, 2, 0.0f},       {8.8f, 3, 1, -4.6667f},
      {8.8f, 3, 2, -2.9333f},   {8.8f, 3, 3, -1.2f},      {5.0f, 3, 1, -2.1333f},   {5.0f, 3, 2, -1.6667f},
      {5.0f, 3, 3, -1.2f},      {5.0f, 2, 1, -1.3f},      {5.0f, 2, 2, 0.0f},
      // As the formula stands, a tier past the count lifts the body above its top.
      {8.8f, 1, 2, 8.8f},
  };
  for (const ZRow& r : rows)
    EXPECT_NEAR(Tovrin::RestZ(r.height, r.count, r.tier), r.z, 1e-3f)
        << "height " << r.height << ", count " << r.count << ", tier " << r.tier;
}

class TovrinTest : public TovrinWorld {
 protected:
  // An inactive Tovrin with its tiers filled as asked (FixturePuzzles with a
  // UIScale unless `withScale` is false) and a body; activated by the caller.
  Tovrin& MakeTovrin(std::vector<int> puzzlesPerTier, bool withScale = true) {
    // The root stays inactive while its parts are added, so the caller can still change fields
    // before activation, when the tests expect tierCount to be worked out.
    GameObject& root = world.CreateObject("Built");
    root.SetActive(false);
    GameObject& body = world.CreateObject("Body", &root.transform());
    Tovrin& t = root.AddComponent<Tovrin>();
    t.model = &body;
    // Three tiers exist, so puzzlesPerTier may hold at most three counts; a shorter list leaves
    // the later tiers empty. {0, 1} makes a single puzzle, named P20, in tier 2.
    std::vector<Ref<PuzzleBase>>* tiers[] = {&t.tier1Puzzles, &t.tier2Puzzles, &t.tier3Puzzles};
    for (size_t tier = 0; tier < puzzlesPerTier.size(); ++tier)
      for (int i = 0; i < puzzlesPerTier[tier]; ++i) {
        GameObject& p = world.CreateObject("P" + std::to_string(tier + 1) + std::to_string(i), &root.transform());
        p.AddComponent<BoxCollider>().isTrigger = true;
        tiers[tier]->push_back(&p.AddComponent<FixturePuzzle>());
        if (withScale) p.AddComponent<UIScale>()._transform = &p.transform();
      }
    return t;
  }

  bool Touchable(PuzzleBase& p) { return p.GetComponent<BoxCollider>()->enabled(); }
  Vector3 Scale(PuzzleBase& p) { return p.transform().localScale(); }
};

TEST_F(TovrinTest, MendedHeightsOfAnEmptyTovrinAndATierPastTheCount) {
  LoadWorld();
  Tovrin& none = MakeTovrin({});
  none.gameObject().SetActive(true);
  EXPECT_EQ(none.tierCount, 0);
  EXPECT_EQ(LinesContaining("are all empty"), 1);
  EXPECT_EQ(none.TierZ(1), 0.0f) << "counts as one tier, no division by zero";
  EXPECT_TRUE(std::isfinite(none.TierZ(1)));

  // With tier 1 empty, tierCount is 1 although the filled tier is number 2. RestZ(8.8, 1, 2) would
  // give 8.8, so TierZ has to hold the body at 0 instead.
  Tovrin& gap = MakeTovrin({0, 1});
  gap.gameObject().SetActive(true);
  EXPECT_EQ(gap.tierCount, 1);
  EXPECT_EQ(gap.TierZ(2), 0.0f) << "rests at the top, not 8.8 above it";
  EXPECT_EQ(LinesContaining("is past tierCount"), 1);
  gap.SetUnlockedTier(2);
  EXPECT_EQ(gap.model->transform().localPosition(), (Vector3{0, 0, 0}));
}

// Before any unlock the body sits a full height down, at -8.8, which is lower than tier 1's
// resting place of -3.2.
TEST_F(TovrinTest, CreationSinksTheBodyAndHidesEveryTier) {
  LoadWorld();
  EXPECT_EQ(tovrin->tierCount, 2);
  EXPECT_EQ(tovrin->height, 8.8f);
  EXPECT_EQ(tovrin->delay, 2.0f);
  EXPECT_EQ(tovrin->unlockDuration, 4.0f);
  EXPECT_EQ(tovrin->model->transform().localPosition(), (Vector3{0, 0, -8.8f}));
  for (PuzzleBase* p : {static_cast<PuzzleBase*>(Tier1()), static_cast<PuzzleBase*>(Tier2())}) {
    EXPECT_FALSE(p->gameObject().activeSelf());
    EXPECT_EQ(Scale(*p), (Vector3{0.01f, 0.01f, 0.01f})) << "grow tween at its start";
  }
}

// Times in seconds since Unlock, with -1 for not seen yet. The field touchable is a flag instead:
// 0 if the puzzle could be touched when the handler ran, -2 if it could not.
struct UnlockTimeline {
  float dust = -1, shake = -1, riseClip = -1, debrisClip = -1, shown = -1, touchable = -1, handler = -1;
  bool touchableWhileShown = false;
  float zWhenShown = 0;
};

struct UnlockCase {
  const char* name;
  float delay;
  int tier;
};
class TovrinUnlock : public TovrinTest, public ::testing::WithParamInterface<UnlockCase> {};

// Runs one unlock and records the first frame of each effect, then compares the whole timeline at
// the end, so one late step doesn't hide the others.
TEST_P(TovrinUnlock, DustShakeClipsRiseShowAndTouch) {
  const UnlockCase& c = GetParam();
  LoadWorld();
  tovrin->delay = c.delay;
  // Tier 2 is unlocked from tier 1's resting place, so its rise is the short one between the two
  // tiers.
  if (c.tier == 2) tovrin->SetUnlockedTier(1);
  PuzzleBase& p = c.tier == 1 ? static_cast<PuzzleBase&>(*Tier1()) : *Tier2();
  ParticleSystem& dust = *tovrin->dust;
  int handled = 0;
  UnlockTimeline t;
  tovrin->AfterUnlockAction() += [&] {
    ++handled;
    t.touchable = Touchable(p) ? 0.0f : -2.0f;
  };
  device->ClearEvents();
  tovrin->Unlock(c.tier);
  // With no delay the dust may already play when Unlock returns, before the first tick.
  if (dust.isPlaying()) t.dust = 0;
  const float zStart = ModelZ();
  // Nine seconds outlast the longest case, which ends at 2 + 0.7 + 4 = 6.7 s.
  for (int f = 1; f <= int(9.0f / DT); ++f) {
    Tick();
    const float now = f * DT;
    if (t.dust < 0 && dust.isPlaying()) t.dust = now;
    if (t.shake < 0 && Gui()->cameraMoves().cameraShake) t.shake = now;
    if (t.riseClip < 0 && HeardCount("tovrin_rise") > 0) t.riseClip = now;
    if (t.debrisClip < 0 && HeardCount("tovrin_debris") > 0) t.debrisClip = now;
    // Touchability and height are sampled in the very frame the puzzle appears; a later sample
    // would miss a collider that was on too early.
    if (t.shown < 0 && p.gameObject().activeSelf()) {
      t.shown = now;
      t.touchableWhileShown = Touchable(p);
      t.zWhenShown = ModelZ();
    }
    if (handled == 1 && t.handler < 0) t.handler = now;
  }
  const float tol = 1.5f * DT;
  // The rise starts 0.7 s after the dust. With a delay of 2 that is 2.7 s, the puzzle shows at 5.7
  // s and the handler runs at 6.7 s.
  const float start = c.delay + 0.7f;
  EXPECT_NEAR(t.dust, c.delay, tol);
  EXPECT_NEAR(t.shake, start, tol);
  EXPECT_NEAR(t.riseClip, start, tol);
  EXPECT_NEAR(t.debrisClip, start, tol);
  const std::vector<std::string> heard = Heard();
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[0], "tovrin_rise");
  EXPECT_EQ(heard[1], "tovrin_debris");
  EXPECT_NEAR(t.shown, start + 3.0f, 2 * tol) << "past 75 % of the 4 s rise";
  EXPECT_FALSE(t.touchableWhileShown) << "shown untouchable";
  const float zEnd = Tovrin::RestZ(8.8f, 2, c.tier);
  // Three quarters of the way in a straight line: from -8.8 to -3.2 the body should be near -4.6
  // when tier 1 shows, give or take 1 % of the 5.6 travelled.
  EXPECT_NEAR(t.zWhenShown, zStart + (zEnd - zStart) * 0.75f, std::fabs(zEnd - zStart) * 0.01f);
  EXPECT_NEAR(t.handler, start + 4.0f, 2 * tol);
  EXPECT_EQ(t.touchable, 0.0f) << "touchable when the handler runs";
  EXPECT_EQ(handled, 1);
  EXPECT_NEAR(ModelZ(), zEnd, 1e-4f);
  EXPECT_TRUE(Touchable(p));
  EXPECT_NEAR(Scale(p).x, 1.0f, 1e-4f) << "grown";
}

INSTANTIATE_TEST_SUITE_P(Cases, TovrinUnlock,
                         ::testing::Values(UnlockCase{"DefaultDelayTier1", 2.0f, 1}, UnlockCase{"NoDelayTier1", 0.0f, 1},
                                           UnlockCase{"DefaultDelayTier2", 2.0f, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TovrinTest, TheRiseKeepsAWalkInOutUntilTheEnd) {
  LoadWorld();
  tovrin->delay = 0;
  // Standing where tier 1's volume will be, before it ever was active.
  WalkTo(tovrin->transform().TransformPoint({0, 0, -3.5f}));
  Tick();
  tovrin->Unlock(1);
  // With no delay the puzzle shows at 3.7 s and becomes touchable at 4.7 s, so 3.8 s falls between
  // the two and the further 1.5 s goes past the end.
  Seconds(3.8f);
  ASSERT_TRUE(Tier1()->gameObject().activeSelf());
  EXPECT_FALSE(Tier1()->isActive) << "its collider was switched off before it showed";
  Seconds(1.5f);
  EXPECT_TRUE(Touchable(*Tier1()));
  EXPECT_TRUE(Tier1()->isActive || Tier1()->isPanning) << "entered once touchable";
}

TEST_F(TovrinTest, AHandlerAddedOnceRunsAfterEveryUnlock) {
  LoadWorld();
  int handled = 0;
  tovrin->AfterUnlockAction() += [&] { ++handled; };
  tovrin->Unlock(1);
  // Longer than the 6.7 s an unlock takes with the default delay of 2, so the second one starts
  // from a finished rise.
  Seconds(7.0f);
  EXPECT_EQ(handled, 1);
  tovrin->Unlock(2);
  Seconds(7.0f);
  EXPECT_EQ(handled, 2);
  EXPECT_NEAR(ModelZ(), 0.0f, 1e-4f);
}

TEST_F(TovrinTest, RestoringTier2AloneShowsOnlyIt) {
  LoadWorld();
  // Completed while its object is still inactive and before the counter below is attached, so
  // reported counts just what the restore and the start step raise.
  Tier2()->SetCompleted();
  int reported = 0;
  Tier2()->afterCompletionAction += [&] { ++reported; };
  int handled = 0;
  tovrin->AfterUnlockAction() += [&] { ++handled; };
  device->ClearEvents();
  tovrin->SetUnlockedTier(2);
  EXPECT_FALSE(Tier1()->gameObject().activeSelf());
  EXPECT_TRUE(Tier2()->gameObject().activeSelf());
  EXPECT_TRUE(Touchable(*Tier2()));
  // Compared exactly and before any tick: a restore places the body at once, with no rise.
  EXPECT_EQ(ModelZ(), Tovrin::RestZ(8.8f, 2, 2));
  EXPECT_EQ(Scale(*Tier2()), (Vector3{1, 1, 1}));
  Seconds(1.0f);
  EXPECT_TRUE(Tier2()->started());
  EXPECT_TRUE(Tier2()->IsCompleted()) << "restored solved, still solved after its start step";
  EXPECT_EQ(reported, 0);
  EXPECT_EQ(handled, 0);
  EXPECT_TRUE(Heard().empty());
  EXPECT_FALSE(PuzzleCamera()->enabled());
  EXPECT_FALSE(Gui()->cameraMoves().cameraShake);
  EXPECT_FALSE(tovrin->dust->isPlaying());
}

TEST_F(TovrinTest, CompletionLooksPlaysASeededClipAndFlashes) {
  LoadWorld();
  MeshRenderer& shell = *tovrin->effectMesh;
  Transform& pivot = tovrin->effectPivot->transform();
  // Two generators with the same seed give the same first draw, so expected foretells the clip.
  // This holds as long as nothing else draws from Random::Global() before the clip is picked. A
  // draw of 0 stands for tovrin_complete_01.
  Random::Global().InitState(77);
  Random expected(77);
  const int clip = expected.Range(0, 3);
  const std::string clipName = "tovrin_complete_0" + std::to_string(clip + 1);
  float completedAt = -1, look = -1, heardAt = -1, flashOn = -1;
  bool shellOffAtCallback = false;
  // Records that the shell was still off when the handler ran; completedAt stays -1 if the flash
  // came first.
  tovrin->CompleteAction() += [&] { shellOffAtCallback = !shell.enabled(); };
  device->ClearEvents();
  tovrin->CompleteTovrin();
  struct Sample {
    float t, alpha, scaleX;
  };
  std::vector<Sample> flash;
  for (int f = 1; f <= int(3.0f / DT); ++f) {
    Tick();
    const float now = f * DT;
    if (look < 0 && PuzzleCamera()->enabled()) look = now;
    if (heardAt < 0 && !Heard().empty()) heardAt = now;
    if (completedAt < 0 && shellOffAtCallback) completedAt = now;
    if (flashOn < 0 && shell.enabled()) flashOn = now;
    if (flashOn >= 0 && shell.enabled()) flash.push_back({now - flashOn, shell.GetColor(0, "_Color").a, pivot.localScale().x});
  }
  const float tol = 1.5f * DT;
  EXPECT_NEAR(look, 0.63f, tol);
  EXPECT_NEAR(heardAt, 1.63f, tol);
  ASSERT_FALSE(Heard().empty());
  EXPECT_EQ(Heard()[0], clipName) << "the clip the seeded draw picks";
  EXPECT_NEAR(completedAt, 1.63f, tol);
  EXPECT_NEAR(flashOn, 1.63f, tol);
  ASSERT_FALSE(flash.empty());
  EXPECT_NEAR(flash.front().alpha, 1.0f - DT / 0.6f, 1e-3f) << "t after the first step";
  for (const Sample& s : flash) {
    // The first sample is taken after the fade has already advanced one step, hence the extra DT.
    // Alpha falls in a straight line over 0.6 s, so at t 0.25 it is 0.75.
    const float t = s.t / 0.6f + DT / 0.6f;
    if (t > 1.0f) break;
    EXPECT_NEAR(s.alpha, 1.0f - t, 0.02f) << "at t " << t;
    EXPECT_GE(s.scaleX, 1.0f);
    EXPECT_LE(s.scaleX, 1.23f + 1e-4f);
  }
  const Sample& mid = flash[flash.size() / 2];
  EXPECT_NEAR(mid.alpha, 0.5f, 0.05f);
  EXPECT_FALSE(shell.enabled());
  EXPECT_NEAR(shell.GetColor(0, "_Color").a, 0.0f, 1e-6f);
  EXPECT_NEAR(pivot.localScale().x, 1.23f, 1e-4f);
  EXPECT_NEAR(pivot.localScale().y, 1.23f, 1e-4f);
  EXPECT_NEAR(pivot.localScale().z, 1.05f, 1e-4f);
  EXPECT_EQ(tovrin->model->transform().localPosition().z, -8.8f) << "completion changes no tier";
}

TEST_F(TovrinTest, RootsLightOneSlotAndLeaveTheRest) {
  LoadWorld();
  MeshRenderer& roots = *tovrin->roots;
  const std::vector<MaterialRef> before = roots.sharedMaterials();
  tovrin->ActivateTovrinRoots(1);
  EXPECT_EQ(roots.sharedMaterial(0), before[0]);
  EXPECT_EQ(roots.sharedMaterial(2), before[2]);
  ASSERT_NE(roots.sharedMaterial(1), before[1]);
  EXPECT_EQ(roots.sharedMaterial(1)->name, "roots_on");
  EXPECT_NE(roots.sharedMaterial(1), tovrin->rootsActive) << "a copy, not the shared material";
  const MaterialRef first = roots.sharedMaterial(1);
  tovrin->ActivateTovrinRoots(1);
  // Each lighting replaces the slot's material, so a reference kept from an earlier call no longer
  // points at what is drawn.
  EXPECT_NE(roots.sharedMaterial(1), first) << "lit again: a fresh copy";
  EXPECT_EQ(roots.sharedMaterial(1)->name, "roots_on");

  const std::vector<MaterialRef> lit = roots.sharedMaterials();
  // The mesh has three slots, so 3 is the first index past the end; each refused call logs one
  // line.
  for (int bad : {3, -1}) {
    tovrin->ActivateTovrinRoots(bad);
    EXPECT_EQ(roots.sharedMaterials(), lit) << bad;
  }
  EXPECT_EQ(LinesContaining("material slots; nothing lights"), 2);
  // rootsActive is put back before roots is cleared, so each call lacks one field and logs its own
  // line. The local reference still reaches the renderer afterwards.
  const MaterialRef active = tovrin->rootsActive;
  tovrin->rootsActive = nullptr;
  tovrin->ActivateTovrinRoots(0);
  tovrin->rootsActive = active;
  tovrin->roots = nullptr;
  tovrin->ActivateTovrinRoots(0);
  EXPECT_EQ(roots.sharedMaterials(), lit);
  EXPECT_EQ(LinesContaining("needs rootsActive"), 1);
  EXPECT_EQ(LinesContaining("needs roots;"), 1);
}

// The name both picks the missing part in the test body and names the test case; line is a piece
// of the log message that part's absence must produce.
struct BrokenCase {
  const char* name;
  const char* line;
};
class BrokenTovrin : public TovrinTest, public ::testing::WithParamInterface<BrokenCase> {};

// Unlock and completion keep their timings whatever part is missing.
TEST_P(BrokenTovrin, KeepsItsTimings) {
  const std::string broken = GetParam().name;
  LoadWorld();
  Tovrin& t = MakeTovrin({1}, broken != "NoUIScale");
  // MakeTovrin sets the model itself, so this case takes it away, while the other parts are
  // borrowed from the level's Tovrin unless they are the missing one.
  if (broken == "NoModel") t.model = nullptr;
  if (broken != "NoDust") t.dust = tovrin->dust;
  if (broken != "NoEffectMesh") t.effectMesh = tovrin->effectMesh;
  if (broken != "NoEffectPivot") t.effectPivot = tovrin->effectPivot;
  if (broken != "NoTarget") t.completionCameraTarget = tovrin->completionCameraTarget;
  if (broken == "NoTovrinCompletedClips") AudioGame::Instance()->tovrinCompleted.clear();
  t.gameObject().SetActive(true);
  t.delay = 0;
  float unlocked = -1, completed = -1;
  t.AfterUnlockAction() += [&] { unlocked = float(Time::time); };
  t.CompleteAction() += [&] { completed = float(Time::time); };
  const float start = float(Time::time);
  t.Unlock(1);
  Seconds(5.0f);
  // No delay, 0.7 s and the 4 s rise. A handler that never ran leaves -1 and fails here too.
  EXPECT_NEAR(unlocked - start, 4.7f, 2.5f * DT);
  PuzzleBase& p = *t.tier1Puzzles[0];
  EXPECT_TRUE(p.gameObject().activeSelf());
  // Without a UIScale there is no grow tween, so the puzzle must not be left at the tween's
  // starting scale of 0.01.
  if (broken == "NoUIScale") {
    EXPECT_EQ(p.transform().localScale(), (Vector3{1, 1, 1})) << "shown at its own size";
  }
  const float completeStart = float(Time::time);
  t.CompleteTovrin();
  Seconds(3.0f);
  EXPECT_NEAR(completed - completeStart, 1.63f, 2.5f * DT);
  // Counted over activation, unlock and completion together, so the message may not repeat at each
  // use.
  EXPECT_EQ(LinesContaining(GetParam().line), 1);
  if (broken == "NoTovrinCompletedClips") {
    EXPECT_EQ(HeardCount("tovrin_complete_01") + HeardCount("tovrin_complete_02") + HeardCount("tovrin_complete_03"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenTovrin,
                         ::testing::Values(BrokenCase{"NoModel", "model is not set"}, BrokenCase{"NoDust", "dust is not set"},
                                           BrokenCase{"NoEffectMesh", "effectMesh is not set"},
                                           BrokenCase{"NoEffectPivot", "effectPivot is not set"},
                                           BrokenCase{"NoTarget", "completionCameraTarget is not set"},
                                           BrokenCase{"NoUIScale", "has no UIScale"},
                                           BrokenCase{"NoTovrinCompletedClips", "tovrinCompleted (empty)"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv
