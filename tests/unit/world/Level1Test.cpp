// Level 1's script through the shipped scene: Init restoring each kind of
// saved progress (and mending damaged records), the guarded counting, the
// root and rise rules in both orders, the guarded give-back after a rise,
// and bad level data. The shipped menu and build list, at a fixed frame time.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LevelTestUtil.h"
#include "core/SaveData.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PhoneSize.h"
#include "platform/ui/RectTransform.h"
#include "puzzles/PuzzleButtons.h"
#include "puzzles/PuzzleLines.h"
#include "puzzles/PuzzleSlots.h"
#include "services/Analytics.h"
#include "world/Gate.h"
#include "world/Level1.h"
#include "world/PuzzleBox.h"
#include "world/Tovrin.h"
#include "world/Trigger.h"

using namespace tv;
using namespace tv::leveltest;

namespace {

constexpr int LEVEL_ONE = 2;  // currentLevel of the scene at build index 3
constexpr const char* ID = "level1";

// The solved grids of the shipped level, by puzzle name, read once from the baked scene.
const std::map<std::string, std::vector<std::int32_t>>& SolvedGrids() {
  // The lambda runs on the first call only, so the scene file is parsed once however many tests
  // ask for grids. Reading the JSON instead of a loaded scene lets records be built before any
  // scene is up, with the solved grids exactly as the level data holds them.
  static const std::map<std::string, std::vector<std::int32_t>> grids = [] {
    std::map<std::string, std::vector<std::int32_t>> out;
    std::ifstream file(std::string(TOVRIN_SOURCE_DIR) + "/assets/scenes/level1.scene.json");
    // With exceptions switched off, a missing or broken file gives a discarded value. The walk
    // below is then skipped and the map stays empty, so the first failure shows up in Tier, where
    // at() throws for the unknown name.
    const nlohmann::json scene = nlohmann::json::parse(file, nullptr, false);
    // A std::function because the walk calls itself for the children. It holds out and itself by
    // reference, which is fine only because it is never used after this initialiser returns.
    // Puzzles are keyed by object name alone, so two with the same name would leave only the one
    // walked last.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
      for (const auto& c : o.value("components", nlohmann::json::array()))
        if (c.value("type", "") == "PuzzleLines")
          out[o.value("name", "")] = c.value("gridMatrixCompleted", std::vector<std::int32_t>{});
      for (const auto& child : o.value("children", nlohmann::json::array())) walk(child);
    };
    if (!scene.is_discarded())
      for (const auto& o : scene["objects"]) walk(o);
    return out;
  }();
  return grids;
}

// A saved tier: the grids of the named puzzles at the given indices.
TierPuzzleArray Tier(const std::string& prefix, std::vector<int> indices) {
  // Indices that are not listed stay empty, which is how a record says a puzzle is unsolved.
  // Tier("First1_", {0, 2, 3}) fills slots 0, 2 and 3 from First1_0, First1_2 and First1_3 and
  // leaves slot 1 without a value.
  TierPuzzleArray tier;
  for (int i : indices) tier[static_cast<size_t>(i)] = PuzzleProgress{SolvedGrids().at(prefix + std::to_string(i))};
  return tier;
}

// The record that Init is expected to write on a first visit, and the base every other saved state
// is built from. The tier map is present but empty: an absent one counts as damage, as the
// NoTierMap row shows. The checkpoint index keeps its default of -1, no side completed yet.
LevelProgress Fresh() {
  LevelProgress p;
  p.initialized = true;
  p.tovrinsTier = std::map<std::int32_t, std::int32_t>{{1, 0}, {2, 0}, {3, 0}};
  p.tierPuzzles.emplace();
  p.triggerStates = std::vector<bool>{false, false};
  p.puzzleBoxesStates = std::vector<bool>{false, false};
  return p;
}

// Saved progress after whole steps of the route, for the Init table.
LevelProgress FirstSideDone() {
  // Each builder extends the one before it, so a later state holds all the earlier progress.
  // lastTovrinInteraction is also the index of the checkpoint where the player is put back: 0
  // here, 1 after both sides, 2 after the main puzzles.
  LevelProgress p = Fresh();
  (*p.triggerStates)[0] = true;
  (*p.tierPuzzles)["p1t1"] = Tier("First1_", {0, 1, 2, 3});
  (*p.puzzleBoxesStates)[0] = true;
  (*p.tierPuzzles)["p1t2"] = Tier("First2_", {0, 1, 2, 3});
  p.lastTovrinInteraction = 0;
  return p;
}
LevelProgress BothSidesDone() {
  LevelProgress p = FirstSideDone();
  (*p.triggerStates)[1] = true;
  (*p.tierPuzzles)["p2t1"] = Tier("Second1_", {0, 1, 2, 3});
  (*p.puzzleBoxesStates)[1] = true;
  (*p.tierPuzzles)["p2t2"] = Tier("Second2_", {0, 1, 2, 3});
  p.lastTovrinInteraction = 1;
  return p;
}
LevelProgress MainDone() {
  LevelProgress p = BothSidesDone();
  (*p.tierPuzzles)["p3t1"] = Tier("Main", {0, 1, 2, 3});
  p.lastTovrinInteraction = 2;
  return p;
}

// Compares records through the save format, so a difference in anything that is written shows up
// without a field-by-field list. The copy gets the level's name because Load names the live record
// the same way, while the builders leave it unset; the caller's record is untouched.
std::string Text(LevelProgress p) {
  p.name = ID;
  SaveData d;
  d.levelsProgress = std::vector<LevelProgress>{p};
  return WriteSaveData(d);
}

class Level1Test : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // The order matters: Load opens index 0 as the menu, and Level 1 has to sit at index 3 to
    // match LEVEL_ONE. FutureLevels gives the list an entry after Level 1.
    world.sceneManager().SetBuildList({{"mainmenu", "scenes/mainmenu.scene.json"},
                                       {"tutorial", "scenes/tutorial.scene.json"},
                                       {"level0", "scenes/level0.scene.json"},
                                       {"level1", "scenes/level1.scene.json"},
                                       {"FutureLevels", "scenes/FutureLevels.scene.json"}});
  }

  // The menu, then Level 1 loaded by GameSettings with `record` as its saved
  // progress (none: a first visit). `beforeStart` may change the level
  // script's data after the scene has loaded and before its start-up.
  void Load(const LevelProgress* record = nullptr, std::function<void(Level1&)> beforeStart = {}) {
    ASSERT_TRUE(world.sceneManager().LoadSceneNow(0).ok());
    // These values must be in place before LoadLevel, as must the record below: Init reads the
    // progress while the level starts up, so a record stored afterwards would not be restored.
    Settings()->saveData.firstStart = false;
    Settings()->saveData.currentLevel = LEVEL_ONE;
    if (record) {
      LevelProgress copy = *record;
      copy.name = ID;
      Settings()->GetLevelProgress(ID) = copy;
    }
    // Registered after the menu has loaded, so the menu's own load does not trigger it. The
    // callback stays registered beyond this call, which is why beforeStart is captured by value,
    // and it looks for a Level1 first because other scenes have none.
    if (beforeStart)
      world.sceneManager().AddSceneLoaded(Settings(), "Level1Test.beforeStart", [this, beforeStart](SceneHandle) {
        if (Level1* l = world.FindFirst<Level1>(true)) beforeStart(*l);
      });
    Seconds(0.5f);
    Settings()->LoadLevel(-1);
    // Waits on the state instead of a fixed time, with a cap of 200 frames so that a load that
    // never finishes fails the assert below and does not hang the run. Both conditions are needed:
    // the level must be in and the loading over.
    for (int i = 0; i < 200 && (!Gui()->IsLevelLoaded() || Settings()->IsLoadingLevel()); ++i) Tick();
    ASSERT_TRUE(Gui()->IsLevelLoaded());
    Tick(2);
    level = world.FindFirst<Level1>();
    ASSERT_NE(level, nullptr);
  }

  LevelProgress& Record() const { return Settings()->GetLevelProgress(ID); }
  float ModelZ(Tovrin* t) const { return t->model->transform().localPosition().z; }
  PuzzleLines* Puzzle(const std::string& name) const {
    // The argument true includes inactive objects. Tests ask for puzzles of tiers that are still
    // hidden, Main0 for example, and then check that they are not shown.
    for (PuzzleLines* p : world.FindAll<PuzzleLines>(true))
      if (p->gameObject().name == name) return p;
    return nullptr;
  }
  bool RootLit(int slot) const {
    // Compares material names, not pointers. A slot the roots do not have gives null and reads as
    // unlit.
    Material* m = level->mainTovrin->roots->material(slot);
    return m && m->name == level->mainTovrin->rootsActive->name;
  }
  bool Shown(PuzzleBase* p) const { return p->gameObject().activeInHierarchy(); }
  Vector3 PlayerAt() const { return PlayerController::Instance()->PlayerTransform()->position(); }
  Vector3 Checkpoint(int i) const { return level->playerCheckpoints[static_cast<size_t>(i)]->transform().position(); }
  Analytics* Events() const { return Analytics::Instance(); }

  Level1* level = nullptr;
};

float Dist(Vector3 a, Vector3 b) { return Vector3::Distance(a, b); }

// --- Init through the real scene ---------------------------------------------------

TEST_F(Level1Test, AFirstVisitSetsUpTheRecordAndSavesIt) {
  Load();
  const LevelProgress& r = Record();
  // Checks the whole record at once: after Init on an empty save it must be written out exactly as
  // Fresh() would be.
  EXPECT_EQ(Text(r), Text(Fresh()));
  EXPECT_TRUE(r.initialized);
  EXPECT_EQ(r.lastTovrinInteraction, -1);
  // Reads the record back from storage, since the live one would look right even if Init had never
  // saved it.
  const std::string stored = Settings()->GetStringValue(GameSettings::SAVE_KEY, true, "").value();
  EXPECT_NE(stored.find("\"level1\""), std::string::npos);
  // The model's local z tells how far a Tovrin has risen: -8.8 is fully down, -3.2 stands with
  // tier 1 out, and 0 is fully up. The other tests read the same three heights.
  EXPECT_FLOAT_EQ(ModelZ(level->firstTovrin.Get()), -8.8f);
  EXPECT_FLOAT_EQ(ModelZ(level->mainTovrin.Get()), -8.8f);
  EXPECT_TRUE(level->hints.empty());
  EXPECT_EQ(LinesContaining("Level1"), 0) << "no warning on the shipped scene";
}

TEST_F(Level1Test, OnlyTheFirstSideDoneLightsRootZeroAndLeavesTheMainTovrinHidden) {
  const LevelProgress saved = FirstSideDone();
  Load(&saved);
  EXPECT_TRUE(RootLit(0));
  EXPECT_FALSE(RootLit(1));
  EXPECT_FLOAT_EQ(ModelZ(level->firstTovrin.Get()), 0.0f);
  // One side alone must not raise the main Tovrin, so it stays at -8.8 and its puzzles stay
  // inactive although root 0 is already lit.
  EXPECT_FLOAT_EQ(ModelZ(level->mainTovrin.Get()), -8.8f);
  EXPECT_FALSE(Shown(Puzzle("Main0")));
  EXPECT_TRUE(level->firstTovrinButtons->IsCompleted());
  EXPECT_EQ(level->firstTovrinBox->puzzlesCompleted, 4);
  // The private-style counters are checked as well as the visible state: Init has to set them from
  // the saved grids, or the next puzzle solved would be counted from zero.
  EXPECT_EQ(level->_firstTovrinTier2CompletedPuzzles, 4);
  EXPECT_LT(Dist(PlayerAt(), Checkpoint(0)), 0.05f);
  EXPECT_EQ(Text(Record()), Text(saved)) << "a healthy record leaves Init unchanged";
}

TEST_F(Level1Test, BothSidesDoneShowTheMainTovrinRisenWithItsPuzzlesUsable) {
  const LevelProgress saved = BothSidesDone();
  Load(&saved);
  EXPECT_TRUE(RootLit(0));
  EXPECT_TRUE(RootLit(1));
  EXPECT_FLOAT_EQ(ModelZ(level->mainTovrin.Get()), 0.0f);
  for (int i = 0; i < 4; ++i) {
    PuzzleLines* p = Puzzle("Main" + std::to_string(i));
    EXPECT_TRUE(Shown(p));
    EXPECT_FALSE(p->IsCompleted());
    // Being shown is not enough for the player: without an enabled collider the puzzle could be
    // seen but not entered.
    ASSERT_NE(p->interactableCollider.Get(), nullptr);
    EXPECT_TRUE(p->interactableCollider->enabled()) << "main puzzle " << i << " can be walked into";
  }
  EXPECT_TRUE(level->whiteGate->myCollider->enabled());
  EXPECT_LT(Dist(PlayerAt(), Checkpoint(1)), 0.05f);
  EXPECT_EQ(Text(Record()), Text(saved));
}

TEST_F(Level1Test, FourMainPuzzlesOpenTheWhiteGateAndTheDoorPuzzleIsReachable) {
  const LevelProgress saved = MainDone();
  Load(&saved);
  EXPECT_FALSE(level->whiteGate->myCollider->enabled());
  // A restored gate is already open when the level appears, so both halves are checked: the
  // collider no longer blocks and the tint has faded to alpha 0.
  EXPECT_FLOAT_EQ(level->whiteGate->myRenderer->material(0)->GetColor(Gate::TINT).a, 0.0f);
  EXPECT_TRUE(Shown(level->finalDoorPuzzle.Get()));
  EXPECT_FALSE(level->finalDoorPuzzle->IsCompleted());
  EXPECT_EQ(level->_mainTovrinCompletedPuzzles, 4);
  EXPECT_LT(Dist(PlayerAt(), Checkpoint(2)), 0.05f);
  EXPECT_EQ(Text(Record()), Text(saved));
}

// Only the plates are recorded here, with no puzzle solved. Both side Tovrins must stand at tier 1
// with the tier 2 puzzles hidden, and since no side was completed the player begins at the start
// position, not at a checkpoint.
TEST_F(Level1Test, TriggerFlagsOnlyRaiseTier1OfBothSideTovrins) {
  LevelProgress saved = Fresh();
  saved.triggerStates = std::vector<bool>{true, true};
  Load(&saved);
  for (Trigger* t : {level->groundTriggerFirstTovrin.Get(), level->groundTriggerSecondTovrin.Get()})
    EXPECT_TRUE(t->isCompleted);
  for (Tovrin* t : {level->firstTovrin.Get(), level->secondTovrin.Get()}) {
    EXPECT_NEAR(ModelZ(t), -3.2f, 1e-4f);
    EXPECT_TRUE(Shown(t->tier1Puzzles[0].Get()));
    EXPECT_FALSE(Shown(t->tier2Puzzles[0].Get()));
  }
  EXPECT_EQ(level->_firstTovrinCurrentTier, 1);
  EXPECT_EQ(level->_secondTovrinCurrentTier, 1);
  EXPECT_LT(Dist(PlayerAt(), PlayerController::Instance()->startPosition()), 0.05f);
  EXPECT_EQ(Text(Record()), Text(saved));
}

// The saved box flag stays false on purpose. The count of 4 comes from the four solved p2t1 grids,
// and that count is enough to bring out the slots puzzle, still unsolved. The first side is
// untouched, so its buttons puzzle must stay inactive.
TEST_F(Level1Test, AnOpenBoxWithItsPuzzleUnsolvedShowsTheSlotsPuzzleReady) {
  LevelProgress saved = Fresh();
  (*saved.triggerStates)[1] = true;
  (*saved.tierPuzzles)["p2t1"] = Tier("Second1_", {0, 1, 2, 3});
  saved.lastTovrinInteraction = 1;
  Load(&saved);
  EXPECT_EQ(level->secondTovrinBox->puzzlesCompleted, 4);
  EXPECT_TRUE(level->secondTovrinSlots->gameObject().activeSelf());
  EXPECT_FALSE(level->secondTovrinSlots->IsCompleted());
  EXPECT_NEAR(ModelZ(level->secondTovrin.Get()), -3.2f, 1e-4f);
  EXPECT_FALSE(level->firstTovrinButtons->gameObject().activeSelf());
  EXPECT_EQ(Text(Record()), Text(saved));
}

// The gap is at index 1 and not at the end, so a restore that only counted and marked the first
// three puzzles would fail: First1_1 must be open while First1_0 is complete. Three of four keeps
// the buttons puzzle inactive.
TEST_F(Level1Test, ThreeTier1PuzzlesLightThreeOrnamentsAndKeepTheBoxShut) {
  LevelProgress saved = Fresh();
  (*saved.triggerStates)[0] = true;
  (*saved.tierPuzzles)["p1t1"] = Tier("First1_", {0, 2, 3});
  saved.lastTovrinInteraction = 0;
  Load(&saved);
  EXPECT_EQ(level->firstTovrinBox->puzzlesCompleted, 3);
  EXPECT_FALSE(level->firstTovrinButtons->gameObject().activeSelf());
  EXPECT_TRUE(Puzzle("First1_0")->IsCompleted());
  EXPECT_FALSE(Puzzle("First1_1")->IsCompleted());
}

// Damaged records: one line each, the rest restored, the mend saved.
struct Damage {
  // Also used as the test's suffix, so it has to be unique and made of letters, digits or
  // underscores, as GoogleTest demands.
  const char* name;
  std::function<void(LevelProgress&)> spoil;
  // Text the log must contain after the load. Null means the record counts as healthy and no line
  // naming Level1 may appear.
  const char* line;
  std::function<void(const LevelProgress&, Level1Test&)> expect;
};

class Level1Damaged : public Level1Test, public ::testing::WithParamInterface<int> {};

// The rows hold functions, so the tests are parameterised by row index and look the row up here.
// The same lookup gives each test its name, which keeps names and rows in step when the table is
// reordered.
const std::vector<Damage>& Damages() {
  static const std::vector<Damage> table{
      {"NoTriggerList", [](LevelProgress& p) { p.triggerStates.reset(); }, "triggerStates",
       [](const LevelProgress& r, Level1Test&) { EXPECT_EQ(*r.triggerStates, (std::vector<bool>{false, false})); }},
      {"ShortTriggerList", [](LevelProgress& p) { p.triggerStates = std::vector<bool>{true}; }, "triggerStates",
       [](const LevelProgress& r, Level1Test&) { EXPECT_EQ(*r.triggerStates, (std::vector<bool>{true, false})); }},
      {"ShortBoxList", [](LevelProgress& p) { p.puzzleBoxesStates = std::vector<bool>{true}; }, "puzzleBoxesStates",
       [](const LevelProgress& r, Level1Test&) {
         // A short list is filled up with false and the saved entry survives: {true} becomes
         // {true, false}, so progress is not lost to the mend.
         EXPECT_EQ(*r.puzzleBoxesStates, (std::vector<bool>{true, false}));
       }},
      {"LongListsKept", [](LevelProgress& p) { p.triggerStates = std::vector<bool>{true, false, true}; }, nullptr,
       [](const LevelProgress& r, Level1Test&) {
         // A list longer than needed is not damage. Its third entry is kept as saved, not cut off.
         EXPECT_EQ(*r.triggerStates, (std::vector<bool>{true, false, true}));
       }},
      {"NoTierMap",
       [](LevelProgress& p) {
         p.tierPuzzles.reset();
         p.triggerStates = std::vector<bool>{true, true};
       },
       "tierPuzzles",
       [](const LevelProgress& r, Level1Test&) {
         // An ASSERT because the next line dereferences the optional. The mend puts an empty map
         // in place of the missing one.
         ASSERT_TRUE(r.tierPuzzles.has_value());
         EXPECT_TRUE(r.tierPuzzles->empty());
         EXPECT_EQ(*r.triggerStates, (std::vector<bool>{true, true})) << "restored, not set up";
       }},
      {"NoTovrinMap", [](LevelProgress& p) { p.tovrinsTier.reset(); }, "tovrinsTier",
       [](const LevelProgress& r, Level1Test&) {
         ASSERT_TRUE(r.tovrinsTier.has_value());
         EXPECT_TRUE(r.tovrinsTier->empty());
       }},
      {"CheckpointPastTheList", [](LevelProgress& p) { p.lastTovrinInteraction = 7; }, "7",
       [](const LevelProgress& r, Level1Test&) { EXPECT_EQ(r.lastTovrinInteraction, 7); }},
  };
  return table;
}

TEST_P(Level1Damaged, IsMendedWithOneLineAndSaved) {
  const Damage& d = Damages()[static_cast<size_t>(GetParam())];
  // Damage is applied to an otherwise valid record with initialized set, so Init takes the restore
  // path and any change can only come from the damaged part.
  LevelProgress saved = Fresh();
  d.spoil(saved);
  Load(&saved);
  if (d.line)
    EXPECT_GE(LinesContaining(d.line), 1) << d.name;
  else
    EXPECT_EQ(LinesContaining("Level1"), 0) << d.name;
  d.expect(Record(), *this);
  const std::string stored = Settings()->GetStringValue(GameSettings::SAVE_KEY, true, "").value();
  EXPECT_NE(stored.find("\"triggerStates\""), std::string::npos);
  // The index 7 stays in the record but matches no checkpoint, so the player has to fall back to
  // the start position.
  if (std::string(d.name) == "CheckpointPastTheList") {
    EXPECT_LT(Dist(PlayerAt(), PlayerController::Instance()->startPosition()), 0.05f);
  }
}

// The range is half open, so 0 to 7 gives the indices 0 to 6, one for each of the seven rows. A
// new row runs only once the upper bound is raised too.
INSTANTIATE_TEST_SUITE_P(Rows, Level1Damaged, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(Damages()[static_cast<size_t>(info.param)].name);
                         });

// The grid of First1_0 is saved but the plate's flag is not, so tier 1 is restored while the plate
// still counts as unpressed. Stepping on it must record the flag and raise nothing more. A full
// rise takes 6.7 s, so after 8 s a wrongly started one would have left the model above -3.2.
TEST_F(Level1Test, APlateWithoutItsFlagOverARestoredTierRaisesNothing) {
  LevelProgress saved = Fresh();
  (*saved.tierPuzzles)["p1t1"] = Tier("First1_", {0});
  Load(&saved);
  EXPECT_FALSE(level->groundTriggerFirstTovrin->isCompleted);
  level->OnTriggerFirstTovrin();
  Seconds(8.0f);
  EXPECT_NEAR(ModelZ(level->firstTovrin.Get()), -3.2f, 1e-4f) << "tier 2 waits for the buttons";
  EXPECT_TRUE((*Record().triggerStates)[0]);
}

// --- counting, roots and the main rise -------------------------------------------

TEST_F(Level1Test, EachTierPuzzleCountsOnceAndTheSideCompletesOnce) {
  LevelProgress saved = Fresh();
  saved.triggerStates = std::vector<bool>{true, false};
  (*saved.tierPuzzles)["p1t1"] = Tier("First1_", {0, 1, 2, 3});
  (*saved.puzzleBoxesStates)[0] = true;
  (*saved.tierPuzzles)["p1t2"] = Tier("First2_", {0, 1});
  Load(&saved);
  EXPECT_EQ(level->_firstTovrinTier2CompletedPuzzles, 2);
  level->OnFirstTovrinTier2PuzzleCompleted(1);  // restored already
  level->OnFirstTovrinTier2PuzzleCompleted(2);
  level->OnFirstTovrinTier2PuzzleCompleted(2);
  EXPECT_EQ(level->_firstTovrinTier2CompletedPuzzles, 3);
  level->OnFirstTovrinTier2PuzzleCompleted(3);
  level->OnFirstTovrinTier2PuzzleCompleted(3);
  EXPECT_EQ(level->_firstTovrinTier2CompletedPuzzles, 4);
  EXPECT_EQ(level->firstTovrin->CompleteAction().ListenerCount(), 1u) << "one R0";
  Seconds(5.0f);
  EXPECT_TRUE(RootLit(0));
  EXPECT_FALSE(RootLit(1));
  EXPECT_FLOAT_EQ(ModelZ(level->mainTovrin.Get()), -8.8f) << "the second side is not done";
  EXPECT_EQ(Record().lastTovrinInteraction, 0);
}

// Either order: the root of whichever side completes lights at its climax;
// the later climax raises the main Tovrin, once.
class Level1Order : public Level1Test, public ::testing::WithParamInterface<bool> {};

TEST_P(Level1Order, TheLaterSideRaisesTheMainTovrin) {
  const bool firstLast = GetParam();
  LevelProgress saved = Fresh();
  saved.triggerStates = std::vector<bool>{true, true};
  saved.puzzleBoxesStates = std::vector<bool>{true, true};
  (*saved.tierPuzzles)["p1t1"] = Tier("First1_", {0, 1, 2, 3});
  (*saved.tierPuzzles)["p2t1"] = Tier("Second1_", {0, 1, 2, 3});
  (*saved.tierPuzzles)["p1t2"] = Tier("First2_", {0, 1, 2});
  (*saved.tierPuzzles)["p2t2"] = Tier("Second2_", {0, 1, 2});
  Load(&saved);
  // The handlers are called directly with index 3, the one puzzle each side still lacks, so no
  // grid has to be solved. With firstLast true the second side completes first: root 1 lights, and
  // root 0 stays dark until the first side follows.
  const std::function<void()> completeFirst = [&] { level->OnFirstTovrinTier2PuzzleCompleted(3); };
  const std::function<void()> completeSecond = [&] { level->OnSecondTovrinTier2PuzzleCompleted(3); };
  (firstLast ? completeSecond : completeFirst)();
  // 1.5 s lies before the climax at 1.63 s and the 0.3 s that follow bring it to 1.8 s, so the two
  // checks bracket the moment the root lights.
  Seconds(1.5f);
  EXPECT_FALSE(RootLit(firstLast ? 1 : 0)) << "lit at the climax, 1.63 s after";
  Seconds(0.3f);
  EXPECT_TRUE(RootLit(firstLast ? 1 : 0));
  EXPECT_FALSE(RootLit(firstLast ? 0 : 1));
  // By now 5.8 s have passed since the first completion. The main Tovrin must still be fully down,
  // since only the climax of the second completion may start its rise.
  Seconds(4.0f);
  EXPECT_FLOAT_EQ(ModelZ(level->mainTovrin.Get()), -8.8f);
  (firstLast ? completeFirst : completeSecond)();
  Seconds(1.8f);
  EXPECT_TRUE(RootLit(0));
  EXPECT_TRUE(RootLit(1));
  Seconds(8.0f);  // rise: 2 s wait, 0.7 s dust, 4 s
  EXPECT_NEAR(ModelZ(level->mainTovrin.Get()), 0.0f, 1e-4f);
  EXPECT_TRUE(Shown(Puzzle("Main0")));
  // The checkpoint follows the side completed last: 0 when the first side came last, otherwise 1.
  EXPECT_EQ(Record().lastTovrinInteraction, firstLast ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, Level1Order, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "FirstLast" : "SecondLast");
                         });

TEST_F(Level1Test, TheFourthMainPuzzleCompletesTheMainTovrinOnceAndOpensTheGate) {
  LevelProgress saved = BothSidesDone();
  (*saved.tierPuzzles)["p3t1"] = Tier("Main", {0, 1, 2});
  Load(&saved);
  // Three puzzles are restored, so the first call is the fourth and completes the Tovrin. The
  // repeat of 3 and the already restored 0 must leave the count at 4.
  level->OnMainTovrinTier1PuzzleCompleted(3);
  level->OnMainTovrinTier1PuzzleCompleted(3);
  level->OnMainTovrinTier1PuzzleCompleted(0);
  EXPECT_EQ(level->_mainTovrinCompletedPuzzles, 4);
  Collider* gate = level->whiteGate->myCollider.Get();
  // Climax 1.63 s, then 2.2 s, the look's 0.7 s, the 1.1 s fade.
  Seconds(5.3f);
  EXPECT_TRUE(gate->enabled()) << "blocks through the fade";
  Seconds(0.6f);
  // The steps add up to 1.63 + 2.2 + 0.7 + 1.1 = 5.63 s. The check at 5.3 s falls within the fade
  // and this one at 5.9 s just after it.
  EXPECT_FALSE(gate->enabled());
  EXPECT_EQ(Record().lastTovrinInteraction, 2);
  ASSERT_TRUE(Record().tierPuzzles->count("p3t1"));
  EXPECT_TRUE((*Record().tierPuzzles)["p3t1"][3].has_value());
}

TEST_F(Level1Test, TheSecondPlateLogsItsEventBeforeTheRiseAndTheDoorPuzzleEndsTheLevel) {
  Load();
  // Events may already be queued from the load, so the tests compare with the count at this point
  // and not with zero.
  const size_t before = Events()->QueuedCount();
  // Fires the plate's own action and does not call the handler, so the subscription made at
  // start-up is tested too.
  level->groundTriggerSecondTovrin->TriggerAction().Invoke();
  EXPECT_EQ(Events()->QueuedCount(), before + 1);
  EXPECT_FLOAT_EQ(ModelZ(level->secondTovrin.Get()), -8.8f) << "the event comes before the rise";
  Seconds(2.8f);  // 2 s wait, 0.7 s dust: the rise is under way
  EXPECT_GT(ModelZ(level->secondTovrin.Get()), -8.8f);
  EXPECT_EQ(level->_secondTovrinCurrentTier, 1);
  EXPECT_TRUE((*Record().triggerStates)[1]);
  EXPECT_FALSE((*Record().triggerStates)[0]);
  level->FinalDoorPuzzleCompleted();
  EXPECT_TRUE(level->doorPuzzleCompleted);
  // The level end finishes 0.6 s after the door puzzle, so 0.7 s is just enough. It adds the
  // second event and moves currentLevel from 2 to 3.
  Seconds(0.7f);
  EXPECT_TRUE(level->levelFinished);
  EXPECT_EQ(Events()->QueuedCount(), before + 2) << "LogFinishedLevel2";
  EXPECT_EQ(Settings()->saveData.currentLevel, LEVEL_ONE + 1);
}

// --- the guarded give-back (one handler per side Tovrin) --------------------------

TEST_F(Level1Test, APuzzleEnteredBetweenTheLookAndTheRiseEndKeepsTheView) {
  Load();
  level->OnTriggerFirstTovrin();
  Seconds(7.0f);  // tier 1 stands; the view was the player's all along: the give-back did nothing
  EXPECT_FALSE(PuzzleCamera()->enabled());
  level->OnButtonsFirstTovrin();  // tier 2 rises (ends at 6.7 s), the look ends at 4.8 s
  Seconds(5.0f);
  ASSERT_FALSE(PuzzleCamera()->enabled()) << "the look handed the view back";
  PuzzleLines* entered = Puzzle("First1_0");
  GameObject* front = entered->transform().Find("Front") ? &entered->transform().Find("Front")->gameObject() : nullptr;
  ASSERT_NE(front, nullptr);
  // The player is placed at the puzzle's Front and turned to face it, which enters the puzzle
  // without any touch input. The next 0.7 s let the camera reach its place before the view is
  // noted.
  Fpc()->Warp(front->transform().position(), -90.0f);
  Seconds(0.7f);
  ASSERT_TRUE(entered->IsActive());
  ASSERT_TRUE(Gui()->IsSolvingPuzzle());
  const Vector3 view = PuzzleCamera()->transform().position();
  Seconds(1.5f);  // past the rise's end
  EXPECT_TRUE(PuzzleCamera()->enabled()) << "the view stays on the puzzle";
  EXPECT_TRUE(entered->IsActive());
  EXPECT_LT(Vector3::Distance(PuzzleCamera()->transform().position(), view), 1e-3f);
  EXPECT_FALSE(Gui()->cameraMoves().AnySequenceRunning());
}

TEST_F(Level1Test, TheRiseEndEndsALookStillRunningAndGivesTheViewBack) {
  Load();
  level->OnTriggerSecondTovrin();
  // The look is given 20 s, far longer than the rise, so if it has stopped by 6.8 s it was the
  // rise's end that stopped it.
  Gui()->LookAtTarget(level->secondTovrin->completionCameraTarget.Get(), 20.0f, 0.8f, 0.0f);
  Seconds(6.8f);  // the rise ends at 6.7 s
  EXPECT_FALSE(Gui()->IsSequenceRunning(Gui()->cameraMoves().lookSequence()));
  Seconds(0.6f);
  EXPECT_FALSE(PuzzleCamera()->enabled());
  EXPECT_TRUE(PlayerCamera()->enabled());
}

// --- the puzzle view on a phone -------------------------------------------------------

// The widest grids (7 and 8 cells) still give cells of at least 7 mm on a
// 6-inch phone, upright and across, measured on screen in the entered view.
struct CellCase {
  // Name of the puzzle object, also the first part of the test's name.
  const char* puzzle;
  float yaw;  // the player's facing at the puzzle's Front
  int width, height;
};

class Level1Cells : public Level1Test, public ::testing::WithParamInterface<CellCase> {};

TEST_P(Level1Cells, AreAtLeastSevenMillimetres) {
  const CellCase c = GetParam();
  // Set before the load so that the scene is laid out for this screen from its first frame. Screen
  // and Input each keep a size and have to agree.
  Screen::SetSize(c.width, c.height);
  Input::SetScreenSize(c.width, c.height);
  // With both sides done the main Tovrin is up and its puzzles can be entered, which the grids
  // measured here need.
  const LevelProgress saved = BothSidesDone();
  Load(&saved);
  PuzzleLines* puzzle = Puzzle(c.puzzle);
  ASSERT_NE(puzzle, nullptr);
  Transform* front = puzzle->transform().Find("Front");
  ASSERT_NE(front, nullptr);
  Fpc()->Warp(front->position(), c.yaw);
  Seconds(1.0f);
  ASSERT_TRUE(puzzle->IsActive());
  // Screen position of a cell's centre, from the cell's own rectangle. A cell can be named CELL_
  // or ANCHOR_ plus its index, so both are tried. The check inside is an EXPECT because an ASSERT
  // cannot be used in a function that returns a value.
  const auto centre = [&](int p) {
    Transform* canvas = &puzzle->myCanvas->transform();
    Transform* cell = canvas->Find("CELL_" + std::to_string(p));
    if (!cell) cell = canvas->Find("ANCHOR_" + std::to_string(p));
    auto* rect = cell ? dynamic_cast<RectTransform*>(cell) : nullptr;
    Vector2 at;
    EXPECT_TRUE(rect && EventSystem::Current()->LocalToScreenPoint(*rect, rect->rect().center(), at)) << p;
    return at;
  };
  const int w = puzzle->gridWidth;
  const std::vector<float>& sizes = PuzzleManager::Instance()->squareSizes;
  const std::vector<float>& spaces = PuzzleManager::Instance()->spaceSizes;
  // The size tables start with grids 3 cells wide, so width 7 reads entry 4 and width 8 entry 5.
  // The assert guards the lookups below.
  ASSERT_GT(sizes.size(), static_cast<size_t>(w - 3));
  const float size = sizes[static_cast<size_t>(w - 3)], space = spaces[static_cast<size_t>(w - 3)];
  // The first and last cell of the top row are w - 1 steps apart, each one cell plus one gap: 6
  // steps for a width of 7. Dividing the measured pixels by that length gives the scale. Only the
  // cell itself, without the gap, is then turned into millimetres.
  const float pixelsPerUnit = (centre(w - 1).x - centre(0).x) / ((w - 1) * (size + space));
  const float mm = PhoneSize::UnitsToMillimetres(size * pixelsPerUnit, static_cast<float>(c.width),
                                                 static_cast<float>(c.height));
  EXPECT_GE(mm, 7.0f) << c.puzzle << " width " << w;
  // Three corners of the square grid: for a width of 7 these are cells 0, 6 and 48. If they are on
  // screen, so is the span between them.
  for (int p : {0, w - 1, w * w - 1}) {
    const Vector2 at = centre(p);
    EXPECT_TRUE(at.x > 0 && at.x < c.width && at.y > 0 && at.y < c.height) << "cell " << p << " on screen";
  }
}

INSTANTIATE_TEST_SUITE_P(Views, Level1Cells,
                         ::testing::Values(CellCase{"Main0", 0.0f, 720, 1280}, CellCase{"Main2", 180.0f, 720, 1280},
                                           CellCase{"Main0", 0.0f, 1280, 720}, CellCase{"Main2", 180.0f, 1280, 720}),
                         [](const ::testing::TestParamInfo<CellCase>& info) {
                           return std::string(info.param.puzzle) + "_" + std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

// --- bad level data ------------------------------------------------------------------

TEST_F(Level1Test, ATierWithoutFourPuzzlesIsReportedAndTheRestPlays) {
  // Removing the puzzle before start-up makes the level see three of them. The report must come
  // exactly once, and solving puzzle 0 must still be saved.
  Load(nullptr, [](Level1& l) { l.firstTovrin->tier1Puzzles.pop_back(); });
  EXPECT_EQ(LinesContaining("tier 1 holds 3 puzzles"), 1);
  level->OnFirstTovrinTier1PuzzleCompleted(0);
  EXPECT_TRUE((*Record().tierPuzzles)["p1t1"][0].has_value());
}

TEST_F(Level1Test, RootsWithFewerSlotsLogAndSkip) {
  LevelProgress saved = BothSidesDone();
  // Only slot 0 is left, while the record asks for roots 0 and 1. Root 0 lights as usual, root 1
  // is logged and skipped, and the rise that depends on both sides must not be held up by it.
  Load(&saved, [](Level1& l) { l.mainTovrin->roots->SetSharedMaterials({l.mainTovrin->roots->sharedMaterial(0)}); });
  EXPECT_EQ(LinesContaining("outside the roots' 1 material slots"), 1);
  EXPECT_TRUE(RootLit(0));
  EXPECT_FLOAT_EQ(ModelZ(level->mainTovrin.Get()), 0.0f) << "the main Tovrin still rises";
}

TEST_F(Level1Test, UnsetReferencesAreReportedOnceAndTheRestPlays) {
  // Three unrelated references are cleared together, so each must be reported by its own line and
  // none may stop the others from being checked. A plate and the door puzzle are then used to show
  // that play goes on to the end of the level.
  Load(nullptr, [](Level1& l) {
    l.whiteGate = nullptr;
    l.endLevelDoor = nullptr;
    l.secondTovrinSlots = nullptr;
  });
  EXPECT_EQ(LinesContaining("whiteGate is not set"), 1);
  EXPECT_EQ(LinesContaining("endLevelDoor is not set"), 1);
  EXPECT_EQ(LinesContaining("secondTovrinSlots"), 1);
  level->OnTriggerFirstTovrin();
  EXPECT_EQ(level->_firstTovrinCurrentTier, 1);
  level->FinalDoorPuzzleCompleted();
  Seconds(0.7f);
  EXPECT_TRUE(level->levelFinished);
}

TEST_F(Level1Test, FewerThanThreeCheckpointsRestoreAtTheStart) {
  LevelProgress saved = MainDone();
  // The record points to checkpoint 2, which no longer exists once the list is cut to two. Only
  // the player's position falls back; the gate is still restored as open.
  Load(&saved, [](Level1& l) { l.playerCheckpoints.resize(2); });
  EXPECT_EQ(LinesContaining("2 of 3 checkpoints"), 1);
  EXPECT_LT(Dist(PlayerAt(), PlayerController::Instance()->startPosition()), 0.05f);
  EXPECT_FALSE(level->whiteGate->myCollider->enabled()) << "the rest is restored";
}

}  // namespace
