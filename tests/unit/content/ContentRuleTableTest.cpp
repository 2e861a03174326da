// The content check's rule set against broken scenes: each row takes a
// shipped baked scene, breaks one thing the game relies on, and expects
// exactly that rule's line. The unbroken scenes give no line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ContentCheck.h"
#include "app/Registration.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// The two literals are joined at compile time, so the build has to define TOVRIN_SOURCE_DIR as a
// quoted string. An absolute path there lets the tests run from any working directory.
const std::string kAssets = TOVRIN_SOURCE_DIR "/assets";
// Where each shipped scene stands in the game's build list.
const std::map<std::string, int> kBuildIndex = {
    {"mainmenu", 0}, {"tutorial", 1}, {"level0", 2}, {"level1", 3}, {"FutureLevels", 4}};
// Has to equal the number of entries in kBuildIndex. It goes with a scene's index into the checks,
// so adding a scene means changing the map and this count together.
constexpr int kSceneCount = 5;

// Joins the problems in the order they were reported, one per line with a closing newline. No
// problems gives "", which is how the tests state that a scene passes. Because the order is kept,
// a row that expects two lines must list them in the order the check reports them.
std::string Lines(const std::vector<ContentProblem>& problems) {
  std::string out;
  for (const auto& p : problems) out += p.Line() + "\n";
  return out;
}

// Each shipped scene parsed once for the whole program.
const json& Shipped(const std::string& scene) {
  // The cache lives until the program ends, and a std::map does not move its values when others
  // are added. A reference handed out for "level0" therefore stays valid after "level1" is loaded.
  static std::map<std::string, json> cache;
  auto it = cache.find(scene);
  // The file is read and parsed before emplace runs. If it cannot be opened the text is empty and
  // json::parse throws, so the test fails with an exception and no half-loaded entry stays in the
  // cache.
  if (it == cache.end()) {
    std::ifstream in(kAssets + "/scenes/" + scene + ".scene.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    it = cache.emplace(scene, json::parse(text.str())).first;
  }
  // This is the shared cached scene, not a copy. A test that wants to change it must copy it
  // first, or the change would show up in the tests that run after it.
  return it->second;
}

// The object at "Root/child/..." of a scene file (its "objects" / "children").
json& Object(json& scene, const std::string& path) {
  // `list` is the array searched at the current depth. It starts at the scene's root objects and
  // moves down to the matched object's children after each step of the path.
  json* list = &scene["objects"];
  json* found = nullptr;
  size_t start = 0;
  while (true) {
    // Cuts one name out of the path per round. For "Player/PlayerCamera" the first round finds the
    // slash at 6 and takes "Player"; the second starts at 7, finds no slash and takes the rest,
    // "PlayerCamera".
    const size_t slash = path.find('/', start);
    const std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    found = nullptr;
    // The loop does not stop at a match, so among siblings with the same name the last one wins.
    // An object without a name compares as "" and does not match a normal step.
    for (json& o : *list)
      if (o.value("name", "") == step) found = &o;
    // A wrong path throws instead of returning null. A row whose scene has been renamed then fails
    // with the path in the message, rather than breaking nothing and comparing against a puzzling
    // result.
    if (!found) throw std::runtime_error("no object '" + path + "' in the scene");
    // No slash left means this step was the last name, so the match is the answer. The reference
    // points into the scene's own arrays: adding to or erasing from the array that holds the
    // object can invalidate it.
    if (slash == std::string::npos) return *found;
    // Checked before indexing, because operator[] on a non-const json object inserts a missing key
    // as null. Without the check a failed lookup would leave an empty "children" behind in the
    // scene.
    if (!found->contains("children")) throw std::runtime_error("no object '" + path + "' in the scene");
    list = &(*found)["children"];
    start = slash + 1;
  }
}

// The first component of `type` on the object at `path`.
json& Comp(json& scene, const std::string& path, const std::string& type) {
  // Finds the object first, so a bad path throws from Object and a missing component throws below.
  // The two messages tell the cases apart. The result is a reference into the scene, so writing to
  // it is how the rows break a component.
  for (json& c : Object(scene, path)["components"])
    if (c.value("type", "") == type) return c;
  throw std::runtime_error("no " + type + " on '" + path + "'");
}

// The first component of `type` on the object or below it, or null.
json* FindBelow(json& object, const std::string& type) {
  // Depth first: the object's own components are tried before its children, and each child's whole
  // subtree before the next sibling. Unlike Comp it searches below the object and answers a miss
  // with null instead of an exception.
  if (object.contains("components"))
    for (json& c : object["components"])
      if (c.value("type", "") == type) return &c;
  if (object.contains("children"))
    for (json& child : object["children"])
      if (json* c = FindBelow(child, type)) return c;
  return nullptr;
}

// Takes out one component and leaves the rest of the object as it was. If the object has two of
// the type, the second one stays. A type that is not there throws, so a row cannot pass by having
// removed nothing.
void RemoveComp(json& scene, const std::string& path, const std::string& type) {
  json& list = Object(scene, path)["components"];
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].value("type", "") == type) {
      // Erasing moves the later elements down one index, so the loop must not go on with the same
      // `i`. Returning at once avoids that and limits the removal to the first match.
      list.erase(i);
      return;
    }
  throw std::runtime_error("no " + type + " on '" + path + "'");
}

// Removes the child with everything below it, since the subtree is stored inside the child's json.
// The name is looked for directly under `parent` only; a deeper object needs its own parent's
// path.
void RemoveChild(json& scene, const std::string& parent, const std::string& name) {
  json& list = Object(scene, parent)["children"];
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].value("name", "") == name) {
      list.erase(i);
      return;
    }
  throw std::runtime_error("no '" + name + "' under '" + parent + "'");
}

// A copy of the child `name` of `parent`, added beside it as `copyName`.
void CopyChild(json& scene, const std::string& parent, const std::string& name, const std::string& copyName) {
  // A copy by value, not a reference: the push_back below can reallocate the very array the source
  // child sits in, which would leave a reference dangling. The copy is deep, so its components and
  // children are its own.
  json copy = Object(scene, parent + "/" + name);
  copy["name"] = copyName;
  Object(scene, parent)["children"].push_back(std::move(copy));
}

// Runs the check on json held in memory, which may have been altered, while passing the path and
// name of the shipped file it came from. The null stands where the build-list test passes its
// claims vector, so ids are not gathered across scenes here. A scene name missing from kBuildIndex
// throws from at().
std::vector<ContentProblem> CheckShipped(const std::string& scene, const json& file) {
  return CheckSceneJson(file, kAssets + "/scenes/" + scene + ".scene.json", scene, kAssets, nullptr,
                        {kBuildIndex.at(scene), kSceneCount, true});
}

// Base of the suites in this file, so that the component types are registered before a scene is
// checked.
class ContentRules : public ::testing::Test {
 protected:
  // Googletest calls this once per test suite, not once per program. The two parameterized suites
  // derive from this class and run it again, so RegisterAllComponents has to tolerate repeated
  // calls.
  static void SetUpTestSuite() { RegisterAllComponents(); }
};

// The baseline for the table below: because the untouched scenes give no line, a line seen in a
// BrokenScenes row must come from that row's change. EXPECT lets the loop go on after a failure,
// and the scene's name is added to the message.
TEST_F(ContentRules, EveryShippedSceneGivesNoLine) {
  for (const auto& [scene, index] : kBuildIndex) EXPECT_EQ(Lines(CheckShipped(scene, Shipped(scene))), "") << scene;
}

// The shipped check reads the build list; a baked scene left off it would go unchecked.
TEST_F(ContentRules, EveryBakedSceneIsOnTheBuildList) {
  std::ifstream in(kAssets + "/build_list.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const json list = json::parse(text.str());
  std::vector<std::string> listed;
  // Reduces an entry such as "scenes/level0.scene.json" to "level0.scene.json", so that it can be
  // compared with the bare file names from the directory listing below.
  for (const json& entry : list["scenes"]) listed.push_back(fs::path(entry.get<std::string>()).filename().string());
  for (const auto& e : fs::directory_iterator(kAssets + "/scenes")) {
    const std::string name = e.path().filename().string();
    // Other files may sit in the scenes folder; just those with the baked scene ending have to be
    // listed.
    if (!name.ends_with(".scene.json")) continue;
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name << " is not on the build list";
  }
  // The loop above proves that the files on disk are listed; this guards the other side, a list
  // that grew or repeats an entry. It also ties the list to kBuildIndex, so a new scene fails here
  // until the map is extended. The order is not compared.
  EXPECT_EQ(listed.size(), kBuildIndex.size());
}

// One row of the table: which scene to take, how to break it and the exact output expected
// afterwards.
struct BrokenScene {
  // Becomes part of the test's name, so it must be unique in the table and use only characters
  // that googletest accepts there: letters, digits and underscores, no spaces or dashes.
  const char* name;
  // Must be a key of kBuildIndex and also the file name's stem under assets/scenes, since it is
  // used for both lookups.
  const char* scene;
  // Changes the scene in place. It gets the test's own copy, so it may add, erase or overwrite
  // freely.
  std::function<void(json&)> breakIt;
  std::string lines;  // every expected line, each ending in "\n"
};

// Inherits the registration from ContentRules. WithParamInterface adds GetParam alone;
// TestWithParam would bring in a second ::testing::Test base beside the one ContentRules already
// has.
class BrokenScenes : public ContentRules, public ::testing::WithParamInterface<BrokenScene> {};

TEST_P(BrokenScenes, GiveTheirRulesLineAlone) {
  // Copied by value, so the change stays in this test. With a reference the cached scene would
  // stay broken for later rows that use it.
  json file = Shipped(GetParam().scene);
  GetParam().breakIt(file);
  // Compares the whole output, not just whether the expected line occurs. A change that also trips
  // a second rule fails the row, so a row must either break one thing cleanly or list the lines of
  // both rules.
  EXPECT_EQ(Lines(CheckShipped(GetParam().scene, file)), GetParam().lines);
}

// Parent path of the first Tovrin's puzzles in level0. It ends in a slash, so rows append the
// puzzle's name directly: T1 + "T1East".
const std::string T1 = "TovrinYard/FirstTovrin/Base/Body/Stone/Puzzles/";
// The tutorial's one lines puzzle, which is also its door puzzle. The next constant is its canvas,
// where the CELL_n objects and the finger containers sit; both paths hold in the tutorial scene
// alone.
const std::string Door = "Puzzles/PuzzleLines";
const std::string Canvas = "Puzzles/PuzzleLines/Canvas";

// Each row becomes a test of its own, named by the function at the end from the row's `name`. To
// add a row, start from a scene that passes, make the smallest change that breaks the rule, and
// add whatever keeps the other rules quiet. The expected text is the rule's message word for word,
// so rewording a message means changing it here too.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenScenes,
    ::testing::Values(
        // --- every level scene ---
        BrokenScene{"NoLevelScript", "tutorial", [](json& s) { RemoveComp(s, "Level", "Tutorial"); },
                    "tutorial: level-script-one: no level script (a LevelBase kind); the level's progress is never "
                    "set up\n"},
        BrokenScene{"TwoLevelScripts", "level0",
                    [](json& s) { Object(s, "Hints")["components"].push_back(Comp(s, "Level", "Level0")); },
                    "level0: level-script-one: 2 level scripts: 'Hints' (Level0), 'Level' (Level0); a level has "
                    "exactly one\n"},
        BrokenScene{"NoOutroTarget", "level0", [](json& s) { Comp(s, "Level", "Level0").erase("cameraOutroTarget"); },
                    "level0: object 'Level', field Level0.cameraOutroTarget: level-outro-target: not set; the level "
                    "end has no camera outro\n"},
        BrokenScene{"DefaultLevelId", "level1", [](json& s) { Comp(s, "Level", "Level1")["LEVEL_ID"] = "level"; },
                    "level1: object 'Level', field Level1.LEVEL_ID: level-id-set: the default \"level\"; every level "
                    "needs its own save key\n"},
        BrokenScene{"TwoPuzzleManagers", "tutorial",
                    [](json& s) { Object(s, "Squares")["components"].push_back(Comp(s, "PuzzleManager", "PuzzleManager")); },
                    "tutorial: puzzle-manager: 2 PuzzleManagers: 'Squares' (PuzzleManager), 'PuzzleManager' "
                    "(PuzzleManager); a level has exactly one\n"},
        BrokenScene{"NoPuzzleCamera", "level0",
                    [](json& s) { Comp(s, "PuzzleManager", "PuzzleManager").erase("puzzleCamera"); },
                    "level0: object 'PuzzleManager', field PuzzleManager.puzzleCamera: puzzle-manager: not set; no "
                    "puzzle view, look or outro can take the view\n"},
        BrokenScene{"PuzzleNotListed", "level0",
                    [](json& s) { Comp(s, "PuzzleManager", "PuzzleManager")["puzzles"].erase(10); },
                    "level0: object 'PuzzleManager', field PuzzleManager.puzzles: puzzle-manager: does not list the "
                    "puzzle 'DoorPath/DoorPuzzle' (PuzzleLines)\n"},
        BrokenScene{"PlayerNotTagged", "tutorial", [](json& s) { Object(s, "Player")["tag"] = "Untagged"; },
                    "tutorial: object 'Player', field tag: player-body: tagged \"Untagged\", not \"Player\"; no "
                    "trigger volume sees the player\n"},
        BrokenScene{"PlayerCameraNotMain", "level1", [](json& s) { Object(s, "Player/PlayerCamera").erase("tag"); },
                    "level1: object 'Player/PlayerCamera', field tag: player-body: the player camera is tagged "
                    "\"Untagged\", not \"MainCamera\"; the main camera is not the player's view\n"},
        BrokenScene{"NoPlayerBody", "tutorial", [](json& s) { RemoveComp(s, "Player", "FirstPersonController"); },
                    "tutorial: player-body: no FirstPersonController; the player has no body in this level\n"},
        // --- lines ---
        BrokenScene{"TwoSolutions", "tutorial",
                    [](json& s) {
                      // Only the corner pair left: two ways to snake through a 3 x 3 grid.
                      json& p = Comp(s, Door, "PuzzleLines");
                      // Cells count row by row, so the 1s sit in cells 0 and 8. Two routes cover
                      // the grid: 0 1 2 5 4 3 6 7 8 and 0 3 6 7 4 1 2 5 8.
                      p["gridMatrix"] = {1, 0, 0, 0, 0, 0, 0, 0, 1};
                      // With one line left, a full grid is 1 in all nine cells whichever route is
                      // taken. The stored answer therefore matches both, and what the rule objects
                      // to is the number of routes.
                      p["gridMatrixCompleted"] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
                      json kept = json::array();
                      for (const json& a : p["anchorPoints"])
                        if (a["index"] == 1) kept.push_back(a);
                      p["anchorPoints"] = kept;
                      // Cells 4 and 5 no longer carry an anchor and so need a cell object like
                      // other plain cells. Without these copies lines-cells would add lines of its
                      // own to the output.
                      CopyChild(s, Canvas, "CELL_3", "CELL_4");
                      CopyChild(s, Canvas, "CELL_3", "CELL_5");
                    },
                    "tutorial: object 'Puzzles/PuzzleLines', field PuzzleLines.gridMatrix: lines-grid: 2 or more "
                    "solutions; a level grid needs exactly one\n"},
        BrokenScene{"CompletedIsNotTheSolution", "tutorial",
                    [](json& s) { Comp(s, Door, "PuzzleLines")["gridMatrixCompleted"] = {1, 1, 1, 1, 2, 2, 1, 1, 1}; },
                    "tutorial: object 'Puzzles/PuzzleLines', field PuzzleLines.gridMatrix: lines-grid: "
                    "gridMatrixCompleted differs from the only solution at cell 1: stored 1, solution 2\n"},
        BrokenScene{"MissingCell", "tutorial", [](json& s) { RemoveChild(s, Canvas, "CELL_3"); },
                    "tutorial: object 'Puzzles/PuzzleLines', field PuzzleLines.myCanvas: lines-cells: no cell object "
                    "CELL_3 with a pointer child under the canvas\n"},
        BrokenScene{"CellOnAnAnchor", "tutorial", [](json& s) { CopyChild(s, Canvas, "CELL_3", "CELL_4"); },
                    "tutorial: object 'Puzzles/PuzzleLines', field PuzzleLines.myCanvas: lines-cells: cell object "
                    "CELL_4 sits on an anchor; anchors have no cell\n"},
        BrokenScene{"AnchorPastTheColours", "tutorial",
                    [](json& s) { Comp(s, "PuzzleManager", "PuzzleManager")["lineColors"].erase(1); },
                    "tutorial: object 'Puzzles/PuzzleLines', field PuzzleLines.gridMatrix: lines-data: "
                    "anchorPoints[1] has index 2, past the 1 lineColors\n"},
        BrokenScene{"AnchorPastTheShapes", "tutorial",
                    [](json& s) {
                      json& shapes = Comp(s, "PuzzleManager", "PuzzleManager")["lineAnchors"];
                      shapes.erase(shapes.begin() + 1, shapes.end());
                    },
                    "tutorial: object 'Puzzles/PuzzleLines', field PuzzleLines.anchorPoints: lines-anchors: line 2 is "
                    "past the 1 lineAnchors\n"},
        BrokenScene{"NumberedCellWithoutAnchor", "tutorial",
                    [](json& s) { Comp(s, Door, "PuzzleLines")["gridMatrix"][1] = 1; },
                    "tutorial: object 'Puzzles/PuzzleLines', field PuzzleLines.anchorPoints: lines-anchors: cell 1 "
                    "holds 1 but has no anchor point\n"},
        BrokenScene{"GridWiderThanItsCanvas", "tutorial",
                    [](json& s) { Comp(s, Canvas, "RectTransform")["sizeDelta"] = {300, 380}; },
                    "tutorial: object 'Puzzles/PuzzleLines', field PuzzleLines.gridWidth: lines-fits-canvas: the grid "
                    "(380 units) exceeds its canvas (300 x 380)\n"},
        BrokenScene{"WidthBelowThree", "tutorial",
                    [](json& s) {
                      json& p = Comp(s, Door, "PuzzleLines");
                      // The matrix keeps its nine entries, which no longer fit a width of 2. That
                      // only the width is reported shows that a bad width ends the grid's checks
                      // before its length is compared.
                      p["gridWidth"] = 2;
                    },
                    "tutorial: object 'Puzzles/PuzzleLines', field PuzzleLines.gridMatrix: lines-data: gridWidth 2 "
                    "is below 3\n"},
        BrokenScene{"NoSizeEntryForTheWidth", "tutorial",
                    [](json& s) {
                      // Emptying one of the two size lists is enough, as the message covers both.
                      // No lines-fits-canvas line is expected beside it, although the grid's size
                      // cannot be worked out without the entry.
                      Comp(s, "PuzzleManager", "PuzzleManager")["squareSizes"] = json::array();
                    },
                    "tutorial: object 'Puzzles/PuzzleLines', field PuzzleLines.gridMatrix: lines-data: PuzzleManager "
                    "has no squareSizes / spaceSizes entry for gridWidth 3\n"},
        BrokenScene{"GridNotWSquared", "tutorial",
                    [](json& s) { Comp(s, Door, "PuzzleLines")["gridMatrix"].erase(8); },
                    "tutorial: object 'Puzzles/PuzzleLines', field PuzzleLines.gridMatrix: lines-data: gridMatrix has "
                    "8 entries, not 9\n"},
        // --- buttons ---
        BrokenScene{"CodeShorterThanTheButtons", "level0",
                    [](json& s) { Comp(s, "Entrance/EntryButtons", "PuzzleButtons")["code"].erase(8); },
                    "level0: object 'Entrance/EntryButtons', field PuzzleButtons.code: code-covers-buttons: 8 entries "
                    "for 9 buttons\n"},
        BrokenScene{"CodeWithoutAPress", "level0",
                    [](json& s) {
                      // Overwrites the values and keeps the length, so the code still covers its
                      // nine buttons and code-covers-buttons has nothing to report.
                      for (json& v : Comp(s, "Entrance/EntryButtons", "PuzzleButtons")["code"]) v = false;
                    },
                    "level0: object 'Entrance/EntryButtons', field PuzzleButtons.code: code-has-press: no button is "
                    "pressed in the code; the puzzle would be solved untouched\n"},
        BrokenScene{"StoneBoundToAnotherId", "level0",
                    [](json& s) {
                      json& buttons = Comp(s, "Entrance/EntryButtons", "PuzzleButtons")["buttons"];
                      // Entry 0 now names the stone that belongs to entry 1. The ids passed on a
                      // click are one above the index, so entry 0 needs StoneButtonPressed(1) and
                      // its new stone does not make that call. Entry 1 is unchanged and gives no
                      // line.
                      buttons[0]["myButton"] = buttons[1]["myButton"];
                    },
                    "level0: object 'Entrance/EntryButtons', field PuzzleButtons.buttons/0/myButton: stone-parts: must "
                    "be a Button whose click calls StoneButtonPressed(1) on this puzzle\n"},
        // --- slots ---
        BrokenScene{"WheelWithoutTouch", "level0",
                    [](json& s) {
                      // Removes one field and leaves the wheel in the array. There are still four
                      // wheels, so the report is about slot 2's missing field and not about the
                      // count.
                      Comp(s, "TovrinYard/TovrinBox/TovrinSlots", "PuzzleSlots")["slots"][2].erase("myTouch");
                    },
                    "level0: object 'TovrinYard/TovrinBox/TovrinSlots', field PuzzleSlots.slots/2/myTouch: "
                    "four-wheels: not set\n"},
        BrokenScene{"ThreeWheels", "level1",
                    [](json& s) { Comp(s, "SecondBox/Slots", "PuzzleSlots")["slots"].erase(3); },
                    "level1: object 'SecondBox/Slots', field PuzzleSlots.slots: four-wheels: 3 wheels; the puzzle "
                    "needs 4\n"},
        BrokenScene{"HintDisplayWithSevenNumbers", "level0",
                    [](json& s) { Comp(s, "TovrinYard/SlotsCode", "PuzzleSlotsHint")["numbers"].erase(7); },
                    "level0: object 'TovrinYard/SlotsCode', field PuzzleSlotsHint: hint-complete: numbers has 7 of 8 "
                    "digit figures\n"},
        BrokenScene{"HintDisplayWithThreeParents", "level1",
                    [](json& s) { Comp(s, "SlotsCode", "PuzzleSlotsHint")["parents"].erase(0); },
                    "level1: object 'SlotsCode', field PuzzleSlotsHint: hint-complete: parents has 3 of 4 mounts\n"},
        // --- Tovrins, boxes, doors, gates ---
        BrokenScene{"TierPuzzleWithoutScale", "level0", [](json& s) { RemoveComp(s, T1 + "T1East", "UIScale"); },
                    "level0: object 'TovrinYard/FirstTovrin', field Tovrin.tier1Puzzles/1: tovrin-tier-scale: "
                    "'TovrinYard/FirstTovrin/Base/Body/Stone/Puzzles/T1East' has no UIScale; the puzzle cannot grow "
                    "into view\n"},
        BrokenScene{"TierOfThree", "level0",
                    [](json& s) { Comp(s, "TovrinYard/FirstTovrin", "Tovrin")["tier2Puzzles"].erase(3); },
                    "level0: object 'Level', field Level0.firstTovrin: level-tiers: 'FirstTovrin' tier 2 holds 3 "
                    "puzzles (3 lines); the level counts four lines puzzles there\n"},
        BrokenScene{"MainTovrinTierOfThree", "level1",
                    [](json& s) { Comp(s, "MainTovrin", "Tovrin")["tier1Puzzles"].erase(0); },
                    "level1: object 'Level', field Level1.mainTovrin: level-tiers: 'MainTovrin' tier 1 holds 3 puzzles "
                    "(3 lines); the level counts four lines puzzles there\n"},
        BrokenScene{"BoxWithThreePuzzles", "level0",
                    [](json& s) { Comp(s, T1 + "T1North", "PuzzleLines").erase("connectedBox"); },
                    "level0: object 'TovrinYard/TovrinBox', field PuzzleBox: box-four-puzzles: 3 puzzles name this "
                    "box as their connectedBox; it opens at exactly 4\n"},
        BrokenScene{"BoxHandleWithFourSlots", "level1",
                    [](json& s) {
                      json& box = Comp(s, "FirstBox", "PuzzleBox");
                      // The field holds the handle's scene path as text, which is why it can be
                      // passed on to Object. The renderer may be on the handle or somewhere below
                      // it, hence FindBelow in the next line; erasing index 4 leaves slots 0 to 3.
                      const std::string handle = box["boxDoorHandle"];
                      (*FindBelow(Object(s, handle), "MeshRenderer"))["materials"].erase(4);
                    },
                    "level1: object 'FirstBox', field PuzzleBox.boxDoorHandle: box-handle-slots: the handle's renderer "
                    "has 4 material slots; the handle and 4 ornaments need 5\n"},
        BrokenScene{"MainTovrinWithOneRoot", "level1",
                    [](json& s) {
                      // `roots` is a path too, but here the renderer is expected on that very
                      // object, so Comp is enough.
                      const std::string roots = Comp(s, "MainTovrin", "Tovrin")["roots"];
                      json& materials = Comp(s, roots, "MeshRenderer")["materials"];
                      // Erases from the second slot to the end, however many there are, so that
                      // exactly slot 0 remains and the message reads "1 slots".
                      materials.erase(materials.begin() + 1, materials.end());
                    },
                    "level1: object 'Level', field Level1.mainTovrin: main-roots: 'MainTovrin' needs roots with "
                    "material slots 0 and 1 and rootsActive (1 slots); the side Tovrins light them\n"},
        BrokenScene{"DoorWithoutAudioSource", "tutorial", [](json& s) { RemoveComp(s, "EndDoor", "AudioSource"); },
                    "tutorial: object 'EndDoor', field Door._source: door-audio: no AudioSource on the door's object; "
                    "it unlocks and opens in silence\n"},
        BrokenScene{"GateWithoutTint", "level0",
                    [](json& s) {
                      // Takes away the colour entry but keeps the material in slot 0. The object
                      // reported is the gate, whose myRenderer leads to the Veil object changed
                      // here.
                      Comp(s, "Entrance/EntryGate/Veil", "MeshRenderer")["materials"][0]["colors"].erase("_TintColor");
                    },
                    "level0: object 'Entrance/EntryGate', field Gate.myRenderer: gate-tint: the material of 'Veil' "
                    "(slot 0) has no \"_TintColor\" to fade\n"},
        // --- triggers, checkpoints, hints ---
        BrokenScene{"TriggerWithoutTarget", "level1",
                    [](json& s) { Comp(s, "SecondPlate", "Trigger").erase("targetTransition"); },
                    "level1: object 'SecondPlate', field Trigger.targetTransition: trigger-target: not set; the plate "
                    "does not move when stepped on\n"},
        BrokenScene{"Level0MissingACheckpoint", "level0",
                    [](json& s) { Comp(s, "Level", "Level0")["playerCheckpoints"].erase(1); },
                    "level0: object 'Level', field Level0.playerCheckpoints: checkpoints: 1 entries; the level puts the "
                    "player at one of 2 checkpoints\n"},
        BrokenScene{"Level1MissingACheckpoint", "level1",
                    [](json& s) { Comp(s, "Level", "Level1")["playerCheckpoints"][2] = nullptr; },
                    "level1: object 'Level', field Level1.playerCheckpoints: checkpoints: 3 entries (one not set); the "
                    "level puts the player at one of 3 checkpoints\n"},
        BrokenScene{"Level0HintNotSet", "level0", [](json& s) { Comp(s, "Level", "Level0")["hints"][3] = nullptr; },
                    "level0: object 'Level', field Level0.hints: level0-hints: 4 entries; hints 0 to 3 must all be set "
                    "(the level moves availability along them)\n"},
        BrokenScene{"HintTriggerIndexPastTheHints", "level0",
                    [](json& s) { Comp(s, "Hints/HintTierTwo", "HintTrigger")["_hintIndex"] = 4; },
                    "level0: object 'Hints/HintTierTwo', field HintTrigger._hintIndex: hint-index: 4 is outside the "
                    "level's 4 hints; the hint button is never offered here\n"},
        BrokenScene{"HintColliderNotAHintVolume", "level0",
                    [](json& s) { Comp(s, "Hints/HintPlate", "Level0LookHint")["_myCollider"] = "TovrinYard/TovrinPlate"; },
                    "level0: object 'Hints/HintPlate', field Level0LookHint._myCollider: hint-volume: "
                    "'TovrinYard/TovrinPlate' is not a HintTrigger volume (a trigger collider beside a HintTrigger)\n"},
        // --- analytics volumes ---
        BrokenScene{"AnalyticsUnknownName", "tutorial",
                    [](json& s) { Comp(s, "BeforeStairs", "OnTriggerAnalyticsLogEvent")["_eventName"] = "LogStairs"; },
                    "tutorial: object 'BeforeStairs', field OnTriggerAnalyticsLogEvent._eventName: analytics-name: "
                    "'LogStairs' names no argument-less Analytics Log operation; entering the volume sends nothing\n"},
        BrokenScene{"AnalyticsOperationWithAnArgument", "tutorial",
                    [](json& s) { Comp(s, "AfterStairs", "OnTriggerAnalyticsLogEvent")["_eventName"] = "LogRateButton"; },
                    "tutorial: object 'AfterStairs', field OnTriggerAnalyticsLogEvent._eventName: analytics-name: "
                    "'LogRateButton' names no argument-less Analytics Log operation; entering the volume sends "
                    "nothing\n"},
        // --- the tutorial ---
        BrokenScene{"TutorialDoorPuzzleNotListedFirst", "tutorial",
                    [](json& s) { Comp(s, "PuzzleManager", "PuzzleManager")["puzzles"] = json::array(); },
                    // Leaving the door puzzle out of the list breaks both rules at once.
                    "tutorial: object 'Level', field Tutorial.doorPuzzle: tutorial-door-puzzle: is not "
                    "PuzzleManager.puzzles[0]; the level end waits on the first listed puzzle\n"
                    "tutorial: object 'PuzzleManager', field PuzzleManager.puzzles: puzzle-manager: does not list the "
                    "puzzle 'Puzzles/PuzzleLines' (PuzzleLines)\n"},
        BrokenScene{"TutorialWithASecondLinesPuzzle", "tutorial",
                    [](json& s) {
                      // The copy is a complete second lines puzzle with its own canvas and cells,
                      // so the puzzle itself breaks no grid or cell rule.
                      CopyChild(s, "Puzzles", "PuzzleLines", "PuzzleLines2");
                      // The copy must also be listed, or puzzle-manager would report it as
                      // missing. It goes at the end so that the door puzzle stays puzzles[0] and
                      // the rule on the first listed puzzle still holds.
                      Comp(s, "PuzzleManager", "PuzzleManager")["puzzles"].push_back("Puzzles/PuzzleLines2");
                    },
                    "tutorial: object 'Level', field Tutorial.doorPuzzle: tutorial-door-puzzle: 2 lines puzzles in the "
                    "scene; the tutorial manager teaches the first it finds, which must be the door puzzle alone\n"},
        BrokenScene{"TutorialSecondFingerMissing", "tutorial",
                    [](json& s) { RemoveChild(s, Canvas, "FingerContainer2"); },
                    "tutorial: object 'Level', field Tutorial.doorPuzzle: tutorial-fingers: no object "
                    "'Puzzles/PuzzleLines/Canvas/FingerContainer2'; the puzzle step shows no finger there\n"},
        BrokenScene{"TutorialFingerWithoutFade", "tutorial",
                    [](json& s) { RemoveComp(s, Canvas + "/FingerContainer/Finger", "UIAlpha"); },
                    "tutorial: object 'Level', field Tutorial.doorPuzzle: tutorial-fingers: "
                    "'Puzzles/PuzzleLines/Canvas/FingerContainer' lacks its fade (UIAlpha on its first child); the "
                    "puzzle step shows no finger there\n"}),
    [](const ::testing::TestParamInfo<BrokenScene>& info) { return std::string(info.param.name); });

// --- across the build list ------------------------------------------------------------------

TEST_F(ContentRules, ALevelIdClaimedByTwoScenesIsReportedOnTheLater) {
  json level1 = Shipped("level1");
  // Comp takes a non-const scene, but here it is used for reading alone. The cast is allowed
  // because the json in the cache is not itself a const object. The second argument of value() is
  // the id used when the scene file leaves the field out.
  const std::string id0 = Comp(const_cast<json&>(Shipped("level0")), "Level", "Level0").value("LEVEL_ID", "level0");
  Comp(level1, "Level", "Level1")["LEVEL_ID"] = id0;
  // Shared by the two checks below, which add to it what each scene claims. The order of the calls
  // counts: level0 claims the id first, so the duplicate is reported on level1.
  std::vector<ContentClaim> claims;
  // Neither scene gives a line by itself, not even the altered level1: a check of one scene does
  // not report the clash. It appears when DuplicateClaims looks at the collected claims. The index
  // and count match those in kBuildIndex.
  EXPECT_EQ(Lines(CheckSceneJson(Shipped("level0"), kAssets + "/scenes/level0.scene.json", "level0", kAssets, &claims,
                                 {2, kSceneCount, true})),
            "");
  EXPECT_EQ(Lines(CheckSceneJson(level1, kAssets + "/scenes/level1.scene.json", "level1", kAssets, &claims,
                                 {3, kSceneCount, true})),
            "");
  EXPECT_EQ(Lines(DuplicateClaims(claims)), "level1: object 'Level', field Level1.LEVEL_ID: level-id-unique: \"" + id0 +
                                                "\" is also claimed by scene 'level0', object 'Level'\n");
}

// A build list as bare scene names. A name's position in `scenes` is its build index, so the order
// of the vector is what is being tested.
struct SceneList {
  const char* name;
  std::vector<std::string> scenes;
  std::string lines;
};

// Combined with ContentRules in the same way as BrokenScenes.
class SceneLists : public ContentRules, public ::testing::WithParamInterface<SceneList> {};

TEST_P(SceneLists, FollowTheGamesOrder) {
  // The name given here is the prefix of the expected lines. RunList is handed names and no paths,
  // so a row can use names such as "futurelevels" for which no scene is shipped.
  ContentReport report("build_list.json");
  ContentRuleRegistry::Get().RunList(GetParam().scenes, report);
  EXPECT_EQ(Lines(report.problems()), GetParam().lines);
}

// The rows also fix how names are compared: "MainMenu" passes as the menu whatever its case, while
// "futurelevels" fails because the end scene must match exactly. One misplaced scene can give two
// lines, as "mainmenu" at index 1 does: it is not the tutorial, and it is named like the menu. A
// list that is too short gives its length line alone, with no complaints about single positions.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneLists,
    ::testing::Values(
        SceneList{"Shipped", {"mainmenu", "tutorial", "level0", "level1", "FutureLevels"}, ""},
        SceneList{"MenuNotFirst",
                  {"tutorial", "mainmenu", "level0", "FutureLevels"},
                  "build_list.json: scene-list: build index 0 ('tutorial') must be the menu scene: its name contains "
                  "\"mainmenu\"\n"
                  "build_list.json: scene-list: build index 1 ('mainmenu') must be the tutorial (level 0): its name "
                  "contains \"tutorial\"\n"
                  "build_list.json: scene-list: build index 1 ('mainmenu') is named like the menu; the game never "
                  "makes it the active level\n"},
        SceneList{"TutorialNotSecond",
                  {"MainMenu", "level0", "tutorial", "FutureLevels"},
                  "build_list.json: scene-list: build index 1 ('level0') must be the tutorial (level 0): its name "
                  "contains \"tutorial\"\n"
                  "build_list.json: scene-list: build index 2 ('tutorial') is named like the tutorial; the tutorial "
                  "manager would start in it\n"},
        SceneList{"LastIsNotTheEndScene",
                  {"mainmenu", "tutorial", "level0", "futurelevels"},
                  "build_list.json: scene-list: build index 3 ('futurelevels') must be exactly \"FutureLevels\", the "
                  "scene after the last level\n"},
        SceneList{"EndSceneBeforeALevel",
                  {"mainmenu", "tutorial", "FutureLevels", "level0", "FutureLevels"},
                  "build_list.json: scene-list: build index 2 ('FutureLevels') is the end scene before the last "
                  "entry; the levels after it are unreachable\n"},
        SceneList{"TooShort",
                  {"mainmenu", "FutureLevels"},
                  "build_list.json: scene-list: 2 scenes; the game needs the menu, the tutorial and \"FutureLevels\" "
                  "at least\n"}),
    [](const ::testing::TestParamInfo<SceneList>& info) { return std::string(info.param.name); });

// The list rules and the per-level rules run on a game build list read from
// disk; a test list (a menu and fixture levels) is held to neither.
TEST_F(ContentRules, AGameBuildListOutOfOrderIsReportedATestListIsNot) {
  // The folder has a fixed name, and create_directories accepts one left by an earlier run. The
  // file below is then simply overwritten.
  const fs::path dir = fs::temp_directory_path() / "tovrin_rule_table_list";
  fs::create_directories(dir);
  // The stream is a temporary that is destroyed at the end of this statement. That flushes and
  // closes the file, so the list is complete on disk before the checks below read it.
  std::ofstream(dir / "build_list.json") << R"({"scenes": ["scenes/mainmenu.scene.json", "scenes/level0.scene.json",
      "scenes/tutorial.scene.json", "scenes/FutureLevels.scene.json"]})";
  // Same file and same asset root in both calls; the last argument alone differs, so a difference
  // in output comes from treating the list as the game's or as a test's. The entries are shipped
  // scenes, with the tutorial and level0 swapped.
  const std::string game = Lines(CheckBuildList((dir / "build_list.json").string(), kAssets, true));
  const std::string test = Lines(CheckBuildList((dir / "build_list.json").string(), kAssets, false));
  // The results are already held as strings, so the folder can go before the comparisons, and a
  // failed expectation leaves nothing behind.
  fs::remove_all(dir);
  EXPECT_EQ(game,
            "build_list.json: scene-list: build index 1 ('level0') must be the tutorial (level 0): its name contains "
            "\"tutorial\"\n"
            "build_list.json: scene-list: build index 2 ('tutorial') is named like the tutorial; the tutorial manager "
            "would start in it\n");
  EXPECT_EQ(test, "");
}

}  // namespace
}  // namespace tv
