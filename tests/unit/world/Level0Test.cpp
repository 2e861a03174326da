// The first puzzle level's script through the shipped scene (baked from its
// level source): Init sets up or restores the saved record, mends a damaged
// one, the step handlers save and count each step once, the view comes back
// when a rise ends, and missing level data is reported with one line and
// skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "LevelTestUtil.h"
#include "core/SaveData.h"
#include "gui/CameraMoves.h"
#include "world/Level0.h"

using namespace tv;
using namespace tv::leveltest;

namespace {

using Grid = std::vector<std::int32_t>;

// The order is the puzzle index used throughout: position i is the i passed to the step handlers
// and the slot in TierPuzzleArray. AfterTier1(3) therefore solves south, east and north and leaves
// west open.
const char* const TIER1[] = {"T1South", "T1East", "T1North", "T1West"};
const char* const TIER2[] = {"T2South", "T2East", "T2North", "T2West"};

std::string SourceScene() { return std::string(TOVRIN_SOURCE_DIR) + "/assets/scenes/level0.scene.json"; }

// Exceptions are switched off, so a file that cannot be read or parsed yields a discarded value
// instead of a throw.
nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, false);
}

// The object named `name` anywhere in a scene file's object tree.
nlohmann::json* FindObject(nlohmann::json& node, const std::string& name) {
  // Checks a node before its descendants and returns the first match. The is_object test must come
  // first, since value() throws on other kinds of JSON. The pointer leads into the caller's tree,
  // so writing through it edits the scene.
  if (node.is_object() && node.value("name", std::string()) == name) return &node;
  for (const char* key : {"objects", "children"})
    if (node.is_object() && node.contains(key))
      for (nlohmann::json& child : node[key])
        if (nlohmann::json* found = FindObject(child, name)) return found;
  return nullptr;
}

// Returns a pointer into the given object, which lets the spoil functions change a component in
// place. An object without components gives null, as the loop then has nothing to visit.
nlohmann::json* FindComponent(nlohmann::json& object, const std::string& type) {
  for (nlohmann::json& c : object["components"])
    if (c.value("type", std::string()) == type) return &c;
  return nullptr;
}

// The one solution of each shipped tier puzzle, read from the baked scene.
const std::map<std::string, Grid>& Solutions() {
  // Built at the first call and then kept for the whole process, so the scene is parsed once. A
  // puzzle missing from the scene gets no entry, and the at() calls in the record builders would
  // then throw.
  static const std::map<std::string, Grid> solutions = [] {
    std::map<std::string, Grid> out;
    nlohmann::json scene = ReadJson(SourceScene());
    for (const char* const* tier : {TIER1, TIER2})
      for (int i = 0; i < 4; ++i)
        if (nlohmann::json* o = FindObject(scene, tier[i]))
          if (nlohmann::json* lines = FindComponent(*o, "PuzzleLines"))
            out[tier[i]] = (*lines)["gridMatrixCompleted"].get<Grid>();
    return out;
  }();
  return solutions;
}

// --- records of the saved steps ---------------------------------------------------------

LevelProgress Initialised() {
  // The record a first visit is expected to end up with; the "fresh" row checks the same values
  // field by field. The other builders stack on it, each adding one step of play, so a change here
  // reaches all of them.
  LevelProgress p;
  p.name = Level0::ID;
  p.initialized = true;
  p.tovrinsTier = std::map<std::int32_t, std::int32_t>{{1, 0}};
  // Makes an empty map, which is not the same as no value: a record without the map is treated as
  // damaged and mended, as the "no tierPuzzles" row shows.
  p.tierPuzzles.emplace();
  p.triggerStates = std::vector<bool>{false};
  p.puzzleBoxesStates = std::vector<bool>{false, false};
  return p;
}
// The entrance sets the first box flag and makes checkpoint 0 the place to return to.
LevelProgress AfterEntrance() {
  LevelProgress p = Initialised();
  (*p.puzzleBoxesStates)[0] = true;
  p.lastTovrinInteraction = 0;
  return p;
}
// Takes 0 to 4 solved puzzles. The first ones in TIER1 order get their full solution and the
// remaining entries stay default. The plate's flag is set too, since tier 1 rises by stepping on
// it, and the checkpoint moves on to 1.
LevelProgress AfterTier1(int solved) {
  LevelProgress p = AfterEntrance();
  (*p.triggerStates)[0] = true;
  TierPuzzleArray tier;
  for (int i = 0; i < solved; ++i) tier[static_cast<size_t>(i)] = PuzzleProgress{Solutions().at(TIER1[i])};
  (*p.tierPuzzles)[TierPuzzleKey(1, 1)] = tier;
  p.lastTovrinInteraction = 1;
  return p;
}
// The slots are used after all four tier-1 puzzles, so this builds on AfterTier1(4) and sets the
// second box flag.
LevelProgress AfterSlots() {
  LevelProgress p = AfterTier1(4);
  (*p.puzzleBoxesStates)[1] = true;
  return p;
}
// Tier 2 is stored under its own key beside tier 1. The checkpoint stays at 1, because neither
// this step nor the slots move it.
LevelProgress AfterTier2() {
  LevelProgress p = AfterSlots();
  TierPuzzleArray tier;
  for (int i = 0; i < 4; ++i) tier[static_cast<size_t>(i)] = PuzzleProgress{Solutions().at(TIER2[i])};
  (*p.tierPuzzles)[TierPuzzleKey(1, 2)] = tier;
  return p;
}

// Compares records by their serialised text, through the same writer as the save, so two records
// are equal when they would be stored alike. Gives an empty string if this level has no record.
std::string LevelJson(const SaveData& data) {
  const nlohmann::json record = nlohmann::json::parse(WriteSaveData(data));
  for (const nlohmann::json& level : record["levelsProgress"])
    if (level["name"] == Level0::ID) return level.dump();
  return "";
}

class Level0Test : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    UseScene(SourceScene());
  }
  // The base teardown runs before the scene file is deleted. _spoiled is filled by UseSpoiledScene
  // alone, so the shipped scene in the source tree is not what gets removed.
  void TearDown() override {
    LevelTest::TearDown();
    if (!_spoiled.empty()) std::filesystem::remove(_spoiled);
  }
  void UseScene(const std::string& path) {
    // The position in this list is the build index: StartLevel0 loads the menu as 0, and level 0
    // must stay at 2. Just the path of that one entry varies between tests.
    world.sceneManager().SetBuildList({{"mainmenu", "scenes/mainmenu.scene.json"},
                                       {"tutorial", "scenes/tutorial.scene.json"},
                                       {"level0", path},
                                       {"level1", "scenes/level1.scene.json"}});
  }
  // The shipped scene with `spoil` applied to its JSON, written beside the temp data.
  void UseSpoiledScene(const std::function<void(nlohmann::json&)>& spoil) {
    nlohmann::json scene = ReadJson(SourceScene());
    spoil(scene);
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's scene.
    _spoiled = (std::filesystem::temp_directory_path() / ("tovrin-level0-" + std::to_string(::getpid()) + ".scene.json"))
                   .string();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the scene list points to it.
    std::ofstream(_spoiled) << scene.dump();
    UseScene(_spoiled);
  }
  // Dereferences both lookups without a check, so the scene must hold an object "Level" with a
  // "Level0" component.
  nlohmann::json& LevelComponent(nlohmann::json& scene) { return *FindComponent(*FindObject(scene, "Level"), "Level0"); }

 public:  // for the row tables

  // The menu, the record given (none: a first visit), then level 0 (build index 2) loaded by GameSettings.
  void StartLevel0(const std::optional<LevelProgress>& record) {
    // The menu has to be loaded first, and the settings filled in after it and before LoadLevel,
    // because the level reads its record while it loads.
    ASSERT_TRUE(world.sceneManager().LoadSceneNow(0).ok());
    Settings()->saveData.firstStart = false;
    Settings()->saveData.currentLevel = 1;
    if (record) Settings()->GetLevelProgress(Level0::ID) = *record;
    // Taken before the level loads, so that comparing with it later shows whether Init changed the
    // record.
    before = LevelJson(Settings()->saveData);
    Seconds(0.5f);
    // Drops the sounds heard so far; Plays then counts from the level load onwards.
    device->ClearEvents();
    Settings()->LoadLevel(-1);
    // Waits until the level has reported in and the load has finished, but for no more than 120
    // ticks. A level that does not load fails the check below instead of hanging the test.
    for (int i = 0; i < 120 && (!Gui()->IsLevelLoaded() || Settings()->IsLoadingLevel()); ++i) Tick();
    ASSERT_TRUE(Gui()->IsLevelLoaded());
    l0 = dynamic_cast<Level0*>(Gui()->activeLevel());
    ASSERT_NE(l0, nullptr);
  }
  // Reads the record back from the store and parses it, so a comparison with the live record
  // proves that it was really saved. A failed read or parse gives an empty string.
  std::string StoredLevel() const {
    const Result<std::string> text = Settings()->GetStringValue(GameSettings::SAVE_KEY, true, GameSettings::NO_RECORD);
    if (!text.ok()) return "";
    const Result<SaveData> data = ReadSaveData(text.value());
    return data.ok() ? LevelJson(data.value()) : "";
  }
  const LevelProgress& Record() const { return Settings()->GetLevelProgress(Level0::ID); }
  PuzzleLines* Puzzle(const std::string& name) const { return Find<PuzzleLines>(name); }
  // The tests follow the rise by this height along z: -8.8 before the plate is used, -3.2 with
  // tier 1 up and 0 with tier 2 up.
  float ModelZ() const { return l0->firstTovrin->model->transform().localPosition().z; }
  // An unset hint reference counts as not available, which keeps the list's positions in step with
  // the level's.
  std::vector<bool> HintsAvailable() const {
    std::vector<bool> out;
    for (const Ref<HintBase>& h : l0->hints) out.push_back(h.Get() && h->IsAvailable());
    return out;
  }
  float Distance(const std::string& a, Vector3 b) const {
    Vector3 p = Object(a)->transform().position();
    p.y = b.y;
    return Vector3::Distance(p, b);
  }
  // Matches part of the clip name and counts both played and one-shot sounds since StartLevel0
  // last cleared the events.
  int Plays(const std::string& clip) const {
    int n = 0;
    for (const AudioEvent& e : device->Events())
      if ((e.kind == AudioEventKind::Play || e.kind == AudioEventKind::OneShot) && e.clip.find(clip) != std::string::npos)
        ++n;
    return n;
  }
  Vector3 PlayerFeet() const { return Fpc()->transform().position(); }
  Vector3 Checkpoint(int i) const { return l0->playerCheckpoints[static_cast<size_t>(i)]->transform().position(); }
  // Height is left out, so a player standing above or below the marker still counts; across the
  // floor the limit is 0.05.
  bool NearCheckpoint(int i) const {
    Vector3 a = PlayerFeet(), b = Checkpoint(i);
    a.y = b.y = 0;
    return Vector3::Distance(a, b) < 0.05f;
  }

  Level0* l0 = nullptr;
  std::string before;

 private:
  std::string _spoiled;
};

// --- Init ------------------------------------------------------------------------------

struct InitRow {
  const char* name;
  // A function and not a finished record, because the table is filled during static initialisation
  // while the later records need Solutions(), which reads the scene file. The call waits until the
  // test runs.
  std::function<std::optional<LevelProgress>()> record;
  std::vector<bool> hints;  // available after Init
  std::function<void(Level0Test&, Level0&)> expect;
};
// gtest finds this by argument lookup and prints the row's name in its messages instead of the raw
// bytes.
void PrintTo(const InitRow& row, std::ostream* os) { *os << row.name; }

class Level0Init : public Level0Test, public ::testing::WithParamInterface<InitRow> {};

TEST_P(Level0Init, RestoresTheSavedStepsOntoTheWorld) {
  StartLevel0(GetParam().record());
  SCOPED_TRACE(GetParam().name);
  GetParam().expect(*this, *l0);
  EXPECT_EQ(HintsAvailable(), GetParam().hints);
  // A healthy record is left as it was; no repair line.
  if (GetParam().record()) {
    EXPECT_EQ(LevelJson(Settings()->saveData), before);
  }
  EXPECT_EQ(LinesContaining("lengthened") + LinesContaining("lacks") + LinesContaining("names no checkpoint"), 0);
  // Init's save holds the live record.
  EXPECT_EQ(StoredLevel(), LevelJson(Settings()->saveData));
  // Nothing is played, looked at or invoked by a restore.
  Seconds(1.0f);
  // The clip names are summed so that one check covers gate, box, rise and ornament. The second
  // that passes before it gives a delayed sound time to show up.
  EXPECT_EQ(Plays("gate_open") + Plays("box_open") + Plays("tovrin_rise") + Plays("box_ornament"), 0);
}

// Rows follow the order of play. At most one hint is available at a time: hint 1 covers both the
// plate and the tier-1 puzzles, hint 2 takes over at the fourth solved puzzle, and after tier 2
// none is left.
const InitRow INIT_ROWS[] = {
    {"fresh", [] { return std::nullopt; }, {true, false, false, false},
     [](Level0Test& t, Level0& l) {
       const LevelProgress& r = t.Settings()->GetLevelProgress(Level0::ID);
       EXPECT_TRUE(r.initialized);
       EXPECT_EQ(r.triggerStates, (std::vector<bool>{false}));
       EXPECT_EQ(r.puzzleBoxesStates, (std::vector<bool>{false, false}));
       EXPECT_EQ(r.tovrinsTier, (std::map<std::int32_t, std::int32_t>{{1, 0}}));
       EXPECT_TRUE(r.tierPuzzles && r.tierPuzzles->empty());
       EXPECT_EQ(r.lastTovrinInteraction, -1);
       EXPECT_EQ(l._currentHintIndex, 0);
       EXPECT_EQ(t.ModelZ(), -8.8f);
       EXPECT_TRUE(l.entryGate->myCollider->enabled());
     }},
    {"after the entrance", [] { return std::optional(AfterEntrance()); }, {false, true, false, false},
     [](Level0Test& t, Level0& l) {
       EXPECT_TRUE(l.entryPuzzleButtons->IsCompleted());
       EXPECT_FALSE(l.entryGate->myCollider->enabled());
       // An opened gate is restored in two parts: its collider is off so the player can pass, and
       // its tint is fully transparent.
       EXPECT_EQ(l.entryGate->myRenderer->GetColor(0, Gate::TINT).a, 0.0f);
       EXPECT_TRUE(t.NearCheckpoint(0));
       EXPECT_EQ(t.ModelZ(), -8.8f);
       // Its empty tierPuzzles is stored as {} and read back as a map.
       EXPECT_NE(t.StoredLevel().find("\"tierPuzzles\":{}"), std::string::npos);
     }},
    {"after three tier-1 puzzles", [] { return std::optional(AfterTier1(3)); }, {false, true, false, false},
     [](Level0Test& t, Level0& l) {
       for (int i = 0; i < 4; ++i) EXPECT_EQ(t.Puzzle(TIER1[i])->IsCompleted(), i < 3) << TIER1[i];
       EXPECT_EQ(l.firstTovrinBox->puzzlesCompleted, 3);
       for (int slot = 1; slot <= 4; ++slot) {
         // Material slots count from 1 here. With three puzzles solved, slots 1 to 3 have left the
         // inactive material and slot 4 still has it.
         EXPECT_EQ(l.firstTovrinBox->_renderer->sharedMaterial(slot) == l.firstTovrinBox->inactiveMaterial, slot == 4);
         if (slot <= 3) {
           EXPECT_EQ(l.firstTovrinBox->_renderer->GetColor(slot, PuzzleBox::TINT), Color::White());
         }
       }
       // The box door is still shut at three puzzles, within half a degree; the next row expects
       // it turned by 160 degrees.
       EXPECT_LT(Quaternion::Angle(l.firstTovrinBox->boxDoorHandle->transform().localRotation(), Quaternion{}), 0.5f);
       EXPECT_FALSE(l.firstTovrinSlots->gameObject().activeSelf());
       EXPECT_TRUE(t.NearCheckpoint(1));
       EXPECT_NEAR(t.ModelZ(), -3.2f, 1e-4f);
       EXPECT_TRUE(l.groundTriggerFirstTovrin->isCompleted);
       // The running tier is 1 although the record's tovrinsTier still maps 1 to 0, so the
       // restored tier cannot simply be that saved number.
       EXPECT_EQ(l._firstTovrinCurrentTier, 1);
     }},
    {"after four tier-1 puzzles", [] { return std::optional(AfterTier1(4)); }, {false, false, true, false},
     [](Level0Test& t, Level0& l) {
       EXPECT_EQ(l._firstTovrinTier1CompletedPuzzles, 4);
       // Four puzzles open the box and show the slots, but the slots themselves are still to be
       // solved, so tier 2 stays inactive.
       EXPECT_TRUE(l.firstTovrinSlots->gameObject().activeSelf());
       EXPECT_FALSE(l.firstTovrinSlots->IsCompleted());
       EXPECT_NEAR(Quaternion::Angle(l.firstTovrinBox->boxDoorHandle->transform().localRotation(), Quaternion{}),
                   160.0f, 0.5f);
       EXPECT_NEAR(t.ModelZ(), -3.2f, 1e-4f);
       EXPECT_FALSE(t.Object(TIER2[0])->activeSelf());
     }},
    {"after the slots", [] { return std::optional(AfterSlots()); }, {false, false, false, true},
     [](Level0Test& t, Level0& l) {
       EXPECT_TRUE(l.firstTovrinSlots->IsCompleted());
       EXPECT_NEAR(t.ModelZ(), 0.0f, 1e-4f);
       for (const char* p : TIER2) EXPECT_TRUE(t.Object(p)->activeSelf()) << p;
       // With tier 2 raised but unsolved, the door puzzle must not react yet; the next row has it
       // switched on.
       EXPECT_FALSE(l.finalDoorPuzzle->interactableCollider->enabled());
     }},
    {"after tier 2", [] { return std::optional(AfterTier2()); }, {false, false, false, false},
     [](Level0Test& t, Level0& l) {
       for (const char* p : TIER2) EXPECT_TRUE(t.Puzzle(p)->IsCompleted()) << p;
       EXPECT_NEAR(t.ModelZ(), 0.0f, 1e-4f);
       // Usable at once: volume on, display lit.
       EXPECT_TRUE(l.finalDoorPuzzle->interactableCollider->enabled());
       t.Tick();
       EXPECT_EQ(l.finalDoorPuzzle->puzzleDisplay->GetComponent<MeshRenderer>()->GetColor(0, "_Color"), Color::White());
       EXPECT_TRUE(l.tovrinCompleted());
     }},
};

// No name generator is given, so the tests are numbered by row; the trace inside the test adds the
// readable name.
INSTANTIATE_TEST_SUITE_P(Steps, Level0Init, ::testing::ValuesIn(INIT_ROWS));

// Killed after the trigger fired and before any further save: the flag was
// never written, so the plate is up again and stepping on it raises tier 1.
TEST_F(Level0Test, AfterAKillBeforeTheTriggerWasSavedThePlateRaisesTier1Again) {
  // AfterEntrance has the trigger flag false, which is just what such a kill leaves behind.
  StartLevel0(AfterEntrance());
  Seconds(1.5f);
  EXPECT_FALSE(l0->groundTriggerFirstTovrin->isTriggered);
  WalkTo(l0->groundTriggerFirstTovrin->transform().position());
  Seconds(0.2f);
  EXPECT_TRUE(l0->groundTriggerFirstTovrin->isTriggered);
  Seconds(1.0f);
  // The flag reaches the record within 1.2 s of stepping on the plate, well before the rise is
  // over. The height is checked another 6.5 s later.
  EXPECT_EQ(Record().triggerStates, (std::vector<bool>{true}));
  Seconds(6.5f);
  EXPECT_NEAR(ModelZ(), -3.2f, 1e-3f);
  EXPECT_TRUE(Puzzle(TIER1[0])->interactableCollider->enabled());
}

// --- mends of a damaged record ------------------------------------------------------------

struct RepairRow {
  const char* name;
  std::function<LevelProgress()> record;
  // Part of the log line expected exactly once. With null, the test instead demands that the
  // record stays unchanged.
  const char* line;  // null: nothing to mend
  std::function<void(Level0Test&, Level0&)> expect;
};
void PrintTo(const RepairRow& row, std::ostream* os) { *os << row.name; }

class Level0Repair : public Level0Test, public ::testing::WithParamInterface<RepairRow> {};

TEST_P(Level0Repair, IsMendedWithOneLineAndTheSaveKeepsIt) {
  StartLevel0(GetParam().record());
  SCOPED_TRACE(GetParam().name);
  if (GetParam().line) {
    EXPECT_EQ(LinesContaining(GetParam().line), 1);
  } else {
    EXPECT_EQ(LevelJson(Settings()->saveData), before);
  }
  GetParam().expect(*this, *l0);
  EXPECT_EQ(StoredLevel(), LevelJson(Settings()->saveData));
}

// Each row starts from a healthy record and alters one thing, then checks that the mend leaves the
// remaining progress in place.
const RepairRow REPAIR_ROWS[] = {
    {"null trigger flags",
     [] {
       LevelProgress p = AfterEntrance();
       p.triggerStates.reset();
       return p;
     },
     "triggerStates is missing or short",
     [](Level0Test& t, Level0& l) {
       EXPECT_EQ(t.Settings()->GetLevelProgress(Level0::ID).triggerStates, (std::vector<bool>{false}));
       EXPECT_TRUE(l.entryPuzzleButtons->IsCompleted());
     }},
    {"one box flag",
     [] {
       LevelProgress p = AfterEntrance();
       p.puzzleBoxesStates = std::vector<bool>{true};
       return p;
     },
     "puzzleBoxesStates is missing or short",
     [](Level0Test& t, Level0& l) {
       // A short list is filled up with false and keeps what it had: {true} becomes {true, false},
       // so the gate is still open.
       EXPECT_EQ(t.Settings()->GetLevelProgress(Level0::ID).puzzleBoxesStates, (std::vector<bool>{true, false}));
       EXPECT_FALSE(l.entryGate->myCollider->enabled());
     }},
    {"longer lists are kept",
     [] {
       LevelProgress p = AfterEntrance();
       p.triggerStates = std::vector<bool>{false, true};
       p.puzzleBoxesStates = std::vector<bool>{true, false, true};
       return p;
     },
     nullptr,
     [](Level0Test& t, Level0&) {
       // A list longer than the level needs is not cut down, so the extra flags survive the load.
       EXPECT_EQ(t.Settings()->GetLevelProgress(Level0::ID).triggerStates, (std::vector<bool>{false, true}));
       EXPECT_EQ(t.Settings()->GetLevelProgress(Level0::ID).puzzleBoxesStates->size(), 3u);
     }},
    {"no tierPuzzles",
     [] {
       LevelProgress p = AfterEntrance();
       (*p.triggerStates)[0] = true;
       p.tierPuzzles.reset();
       return p;
     },
     "lacks tierPuzzles",
     [](Level0Test& t, Level0& l) {
       const LevelProgress& r = t.Settings()->GetLevelProgress(Level0::ID);
       EXPECT_TRUE(r.tierPuzzles && r.tierPuzzles->empty());
       EXPECT_EQ(r.puzzleBoxesStates, (std::vector<bool>{true, false}));
       // Losing the puzzle map must not cost the steps around it: the entrance and the plate both
       // stay done.
       EXPECT_EQ(r.triggerStates, (std::vector<bool>{true}));
       EXPECT_TRUE(l.entryPuzzleButtons->IsCompleted());
       EXPECT_TRUE(l.groundTriggerFirstTovrin->isCompleted);
     }},
    {"no tovrinsTier",
     [] {
       LevelProgress p = AfterTier1(2);
       p.tovrinsTier.reset();
       return p;
     },
     "lacks tovrinsTier",
     [](Level0Test& t, Level0& l) {
       EXPECT_TRUE(t.Settings()->GetLevelProgress(Level0::ID).tovrinsTier.has_value());
       // The solved puzzles are counted from tierPuzzles, so they come back even though the tier
       // map was lost.
       EXPECT_EQ(l.firstTovrinBox->puzzlesCompleted, 2);
       EXPECT_TRUE(t.Puzzle(TIER1[1])->IsCompleted());
     }},
    {"a checkpoint past the list",
     [] {
       LevelProgress p = AfterEntrance();
       p.lastTovrinInteraction = 5;
       return p;
     },
     "names no checkpoint",
     [](Level0Test& t, Level0&) {
       // Index 5 lies past the end of the checkpoint list. It is reset to -1, the value for no
       // checkpoint, and the player stands at the start position.
       EXPECT_EQ(t.Settings()->GetLevelProgress(Level0::ID).lastTovrinInteraction, -1);
       EXPECT_LT(Vector3::Distance(t.PlayerFeet(), PlayerController::Instance()->startPosition()), 0.05f);
     }},
};

INSTANTIATE_TEST_SUITE_P(Damaged, Level0Repair, ::testing::ValuesIn(REPAIR_ROWS));

// --- the step handlers ------------------------------------------------------------------

TEST_F(Level0Test, EachTierPuzzleCountsOnceAndTheTovrinCompletesOnce) {
  StartLevel0(AfterTier1(1));
  EXPECT_EQ(l0->_firstTovrinTier1CompletedPuzzles, 1);
  // A second report of the restored puzzle, and of a new one.
  l0->OnFirstTovrinTier1PuzzleCompleted(0);
  l0->OnFirstTovrinTier1PuzzleCompleted(1);
  l0->OnFirstTovrinTier1PuzzleCompleted(1);
  EXPECT_EQ(l0->_firstTovrinTier1CompletedPuzzles, 2);
  EXPECT_EQ(LinesContaining("was counted already"), 2);
  // Four new reports and two repeats. The Tovrin is complete at the first 3, and the repeats after
  // it must not set off the completion again.
  for (int i : {0, 1, 2, 3, 3, 2}) l0->OnFirstTovrinTier2PuzzleCompleted(i);
  EXPECT_EQ(l0->_firstTovrinTier2CompletedPuzzles, 4);
  EXPECT_TRUE(l0->tovrinCompleted());
  Seconds(3.0f);
  EXPECT_EQ(Plays("tovrin_complete"), 1);
  // A second listener here would mean that a repeated report had subscribed again.
  EXPECT_EQ(l0->firstTovrin->completeAction.ListenerCount(), 1u);
}

TEST_F(Level0Test, TheDoorPuzzleBecomesUsable3Point1SecondsAfterTheClimax) {
  StartLevel0(AfterSlots());
  Seconds(1.0f);
  // Calls the handler directly, as the puzzles would on being solved, so the timing starts at a
  // known moment.
  for (int i = 0; i < 4; ++i) l0->OnFirstTovrinTier2PuzzleCompleted(i);
  MeshRenderer* display = l0->finalDoorPuzzle->puzzleDisplay->GetComponent<MeshRenderer>();
  Seconds(Tovrin::COMPLETE_WAIT + Tovrin::COMPLETE_HOLD + 0.05f);  // past the climax at 1.63 s
  // The hints run from 0 to 3, so 4 means that the last one has been passed.
  EXPECT_EQ(l0->_currentHintIndex, 4);
  Seconds(3.0f);
  // This is 3.05 s after the climax, just short of the 3.1 s in the test's name, so the display
  // must still be dark. The next look at it comes at 3.75 s, when it must have begun to light.
  EXPECT_EQ(display->GetColor(0, "_Color"), Color::Black());
  EXPECT_TRUE(PuzzleCamera()->enabled());  // the look at the door holds the view
  Seconds(0.7f);
  EXPECT_NE(display->GetColor(0, "_Color"), Color::Black());
  Seconds(4.0f);
  EXPECT_EQ(display->GetColor(0, "_Color"), Color::White());
  EXPECT_FALSE(PuzzleCamera()->enabled());
}

TEST_F(Level0Test, TheEntranceSavesItsStateAndCheckpointAndOpensTheGate) {
  StartLevel0(std::nullopt);
  Seconds(1.0f);
  l0->entryPuzzleButtons->afterCompletionAction.Invoke();
  // Checked straight after the Invoke with no tick between, so the handler itself must write the
  // flag and the checkpoint.
  EXPECT_EQ(Record().puzzleBoxesStates, (std::vector<bool>{true, false}));
  EXPECT_EQ(Record().lastTovrinInteraction, 0);
  EXPECT_EQ(HintsAvailable(), (std::vector<bool>{false, true, false, false}));
  // The waits add up to 2.73 s, after which the gate has to be open and its sound played once.
  Seconds(0.73f + 0.7f + 1.1f + 0.2f);
  EXPECT_FALSE(l0->entryGate->myCollider->enabled());
  EXPECT_EQ(Plays("gate_open"), 1);
  Tick(2);
  EXPECT_EQ(StoredLevel(), LevelJson(Settings()->saveData));
}

// --- the view after a rise (mend) ---------------------------------------------------------

TEST_F(Level0Test, TheViewComesBackWhenTheRiseEndsAndNoLookRunsOn) {
  StartLevel0(AfterTier1(4));
  Seconds(1.0f);
  // Subscribed before the slots are reported, so that it is in place when the rise they start
  // comes to its end.
  l0->firstTovrin->AfterUnlockAction() += [this] { l0->GiveViewBackAfterRise(); };
  l0->firstTovrinSlots->afterCompletionAction.Invoke();  // handler S: tier 2 rises, the long look
  Seconds(6.75f);
  EXPECT_TRUE(Puzzle(TIER2[0])->interactableCollider->enabled());
  Seconds(0.6f);
  // At 7.35 s after the slots the view is the player's again, 0.6 s after the tier-2 puzzles were
  // seen to be usable.
  EXPECT_FALSE(PuzzleCamera()->enabled());
  EXPECT_TRUE(Gui()->moveJoy->gameObject().activeSelf());
  EXPECT_FALSE(Gui()->cameraMoves().IsLooking());
  // A tier-2 puzzle entered where the look would still have been holding stays in view.
  PuzzleLines* south = Puzzle(TIER2[0]);
  WalkTo(south->transform().Find("Front")->position());
  Seconds(0.7f);
  ASSERT_TRUE(south->IsActive());
  // The camera's place once the puzzle is entered. A look still running from the rise would move
  // it or switch it off during the next 3 s.
  const Vector3 inView = PuzzleCamera()->transform().position();
  Seconds(3.0f);
  EXPECT_TRUE(south->IsActive());
  EXPECT_TRUE(PuzzleCamera()->enabled());
  EXPECT_LT(Vector3::Distance(PuzzleCamera()->transform().position(), inView), 1e-3f);
}

TEST_F(Level0Test, TheViewStaysWithAPuzzleBeingSolved) {
  StartLevel0(AfterTier1(1));
  Seconds(1.0f);
  // AfterTier1(1) has solved the south puzzle, so east is the first one still open to enter.
  PuzzleLines* east = Puzzle(TIER1[1]);
  WalkTo(east->transform().Find("Front")->position());
  Seconds(0.7f);
  ASSERT_TRUE(east->IsActive());
  // Called in the middle of solving: it must leave the camera alone while a puzzle is active, or
  // the player would be thrown out of it.
  l0->GiveViewBackAfterRise();
  Seconds(1.0f);
  EXPECT_TRUE(east->IsActive());
  EXPECT_TRUE(PuzzleCamera()->enabled());
}

// --- missing level data ----------------------------------------------------------------------

struct BadDataRow {
  const char* name;
  // Gets the whole scene and the Level0 component inside it, since some rows damage the Tovrin's
  // lists and the others a reference of the level.
  std::function<void(nlohmann::json& scene, nlohmann::json& level)> spoil;
  const char* line;
};
void PrintTo(const BadDataRow& row, std::ostream* os) { *os << row.name; }

class Level0BadData : public Level0Test, public ::testing::WithParamInterface<BadDataRow> {};

TEST_P(Level0BadData, IsReportedOnceAndTheRestPlays) {
  // The damaged scene must be written before StartLevel0, which loads the path that this call puts
  // in the build list.
  UseSpoiledScene([this](nlohmann::json& scene) { GetParam().spoil(scene, LevelComponent(scene)); });
  StartLevel0(std::nullopt);
  SCOPED_TRACE(GetParam().name);
  EXPECT_EQ(LinesContaining(GetParam().line), 1);
  EXPECT_TRUE(Record().initialized);
  // The entrance and the plate still play.
  if (PuzzleButtons* buttons = l0->entryPuzzleButtons.Get()) buttons->afterCompletionAction.Invoke();
  if (Trigger* plate = l0->groundTriggerFirstTovrin.Get()) WalkTo(plate->transform().position());
  // Long enough for the plate's flag to be saved and the whole tier-1 rise to finish.
  Seconds(9.0f);
  // The expected flag follows from the data: a part that is present must have done its step, and
  // one that was removed must leave its flag false.
  EXPECT_EQ(Record().puzzleBoxesStates->at(0), l0->entryPuzzleButtons.Get() != nullptr);
  EXPECT_EQ(Record().triggerStates->at(0), l0->groundTriggerFirstTovrin.Get() != nullptr);
  if (l0->groundTriggerFirstTovrin.Get()) {
    EXPECT_NEAR(ModelZ(), -3.2f, 1e-3f);
  }
}

// References are set to null and lists shortened. An entry that is null and one past the end are
// reported in the same words, as hints 0 and 3 show.
const BadDataRow BAD_ROWS[] = {
    {"tier 1 of three", [](nlohmann::json& scene, nlohmann::json&) {
       // Drops the last of the four tier-1 puzzles; the tier-2 row drops the first instead, so the
       // length check is tried from both ends.
       FindComponent(*FindObject(scene, "FirstTovrin"), "Tovrin")->at("tier1Puzzles").erase(3);
     }, "firstTovrin.tier1Puzzles holds 3 entries"},
    {"tier 2 of three", [](nlohmann::json& scene, nlohmann::json&) {
       FindComponent(*FindObject(scene, "FirstTovrin"), "Tovrin")->at("tier2Puzzles").erase(0);
     }, "firstTovrin.tier2Puzzles holds 3 entries"},
    {"no box", [](nlohmann::json&, nlohmann::json& l) { l["firstTovrinBox"] = nullptr; }, "firstTovrinBox is not set"},
    {"no slots", [](nlohmann::json&, nlohmann::json& l) { l["firstTovrinSlots"] = nullptr; }, "firstTovrinSlots is not set"},
    {"no gate", [](nlohmann::json&, nlohmann::json& l) { l["entryGate"] = nullptr; }, "entryGate is not set"},
    {"no door", [](nlohmann::json&, nlohmann::json& l) { l["endLevelDoor"] = nullptr; }, "endLevelDoor is not set"},
    {"no trigger", [](nlohmann::json&, nlohmann::json& l) { l["groundTriggerFirstTovrin"] = nullptr; },
     "groundTriggerFirstTovrin is not set"},
    {"one checkpoint", [](nlohmann::json&, nlohmann::json& l) { l["playerCheckpoints"].erase(1); },
     "playerCheckpoints[1] is not set"},
    {"no hint 0", [](nlohmann::json&, nlohmann::json& l) { l["hints"][0] = nullptr; }, "hints[0] is not set"},
    {"no hint 3", [](nlohmann::json&, nlohmann::json& l) { l["hints"].erase(3); }, "hints[3] is not set"},
};

INSTANTIATE_TEST_SUITE_P(Missing, Level0BadData, ::testing::ValuesIn(BAD_ROWS));

}  // namespace
