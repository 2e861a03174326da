// The buttons, slots and hint prefabs: they bake and pass the content check,
// each stone's control is bound to its own id, the wheels carry their ten
// digits, and every control of the puzzle view is at least 9 mm on a 6-inch
// phone in landscape and portrait.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ContentCheck.h"
#include "LevelBake.h"
#include "app/Registration.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/PhoneSize.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "puzzles/PuzzleButtons.h"
#include "puzzles/PuzzleSlots.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

const std::string kAssets = std::string(TOVRIN_SOURCE_DIR) + "/assets";
// 9 mm on the 6-inch phone, in pixels of either 1280 x 720 orientation.
const float NINE_MM = PhoneSize::MillimetresToUnits(PhoneSize::MIN_TOUCH_MM, 1280, 720);

class PuzzlePrefabs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAllComponents(); }
  void SetUp() override {
    // The process id keeps two suites run at once (g++ and sanitizer builds) out of each other's folders.
    dir = fs::temp_directory_path() / ("tovrin_stones_" + std::to_string(::getpid()) + "_" +
                                       std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an aborted run with the same process id and test name may have left.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path source = dir / "stones.level.json";
    // "@Hint" names an object that comes later in the list, so the wiring must not depend on the
    // order of the objects. The slots are turned by 30 degrees, which makes the view test work
    // with a puzzle that does not face along an axis.
    std::ofstream(source) << R"({"objects": [
      {"prefab": "prefabs/puzzle/buttons.prefab.json", "name": "Buttons", "position": [0, 0, 0]},
      {"prefab": "prefabs/puzzle/slots.prefab.json", "name": "Slots", "position": [5, 0, 0], "rotation": [0, 30, 0],
       "set": {"hints": ["@Hint"]}},
      {"prefab": "prefabs/puzzle/slots_hint.prefab.json", "name": "Hint", "position": [10, 0, 0]}]})";
    baked = BakeLevel(source.string(), kAssets);
    scenePath = (dir / "stones.scene.json").string();
    // Nothing is written when the bake fails, which is why the tests assert baked.ok before they
    // use the scene file.
    if (baked.ok) std::ofstream(scenePath) << baked.text;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Looks up the first part of the path among the world's objects and the rest below that object:
  // "Slots/Face/Canvas/Exit" finds Slots, then "Face/Canvas/Exit" from there. Without a slash it
  // returns the root itself. Either lookup failing gives null.
  GameObject* Object(const std::string& path) const {
    const size_t slash = path.find('/');
    GameObject* root = world.FindObject(path.substr(0, slash), true);
    if (!root || slash == std::string::npos) return root;
    Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
  }
  bool LoadBaked() {
    // Set before loading, so that asset paths in the scene resolve against the real assets folder.
    world.sceneManager().SetAssetsRoot(kAssets);
    const Result<SceneHandle> s = world.sceneManager().LoadSceneFileNow(scenePath, "stones", -1);
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    // The failure is already recorded above; the return value lets the caller stop with
    // ASSERT_TRUE before it touches objects that were not loaded.
    return s.ok();
  }
  // The smaller side, in screen pixels, of a control seen from `eye`.
  static float ScreenSide(const Camera& eye, const RectTransform& control, float& minX, float& maxX) {
    // The rectangle is in the control's own space. Its four corners are projected one by one
    // because perspective can turn it into an uneven shape, and the bounding box of the projected
    // points is measured.
    const UIRect r = control.rect();
    std::vector<Vector2> corners;
    for (Vector2 c : {Vector2{r.xMin(), r.yMin()}, Vector2{r.xMax(), r.yMin()}, Vector2{r.xMax(), r.yMax()},
                      Vector2{r.xMin(), r.yMax()}}) {
      // From the control's space to the world, then to screen pixels.
      const Vector3 s = eye.WorldToScreenPoint(control.TransformPoint(Vector3{c.x, c.y, 0}));
      corners.push_back({s.x, s.y});
    }
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vector2 c : corners) {
      x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    // The horizontal extent goes back to the caller for its screen edge checks. Corners spanning
    // 100 to 250 across and 40 to 130 up give minX 100, maxX 250 and a returned side of 90.
    minX = x0, maxX = x1;
    return std::min(x1 - x0, y1 - y0);
  }

  fs::path dir;
  std::string scenePath;
  BakeResult baked;
  World world;
};

TEST_F(PuzzlePrefabs, BakeAndPassTheContentCheck) {
  ASSERT_TRUE(baked.ok) << baked.error;
  std::string lines;
  // Gathers all the problems into one string, so a failure prints the whole list instead of only
  // the first.
  for (const ContentProblem& p : CheckSceneFile(scenePath, "stones", kAssets)) lines += p.Line() + "\n";
  EXPECT_EQ(lines, "");
}

TEST_F(PuzzlePrefabs, StonesAreBoundToTheirIdsAndWheelsCarryTenDigits) {
  ASSERT_TRUE(baked.ok) << baked.error;
  ASSERT_TRUE(LoadBaked());
  PuzzleButtons* buttons = Object("Buttons")->GetComponent<PuzzleButtons>();
  ASSERT_EQ(buttons->buttons.size(), 9u);
  // The code may have more entries than there are buttons, but not fewer; the ShortCode case below
  // shows the report for the opposite.
  EXPECT_GE(buttons->code.size(), buttons->buttons.size());
  for (size_t i = 0; i < buttons->buttons.size(); ++i) {
    const StoneButton& stone = buttons->buttons[i];
    ASSERT_TRUE(stone.myTransform && stone.myButton) << i;
    EXPECT_NE(stone.myTransform->GetComponent<MeshRenderer>(), nullptr) << i;
    EXPECT_EQ(stone.myTransform->transform().localPosition(), (Vector3{0, 0, 0})) << "the up pose is the zero vector";
    const auto& calls = stone.myButton->onClick.persistentCalls;
    // Exactly one call: with a second one, a single press would be handled twice.
    ASSERT_EQ(calls.size(), 1u) << i;
    EXPECT_EQ(calls[0].method, "StoneButtonPressed");
    EXPECT_EQ(calls[0].target.Get(), buttons);
    // Ids start at 1 while the list starts at 0, so buttons[0] sends 1 and buttons[8] sends 9.
    EXPECT_EQ(calls[0].arg.i, int(i) + 1);
  }
  PuzzleSlots* slots = Object("Slots")->GetComponent<PuzzleSlots>();
  ASSERT_EQ(slots->slots.size(), 4u);
  ASSERT_EQ(slots->hints.size(), 1u);
  // The "@Hint" given in the level source has to end as a reference to the component on that very
  // object.
  EXPECT_EQ(slots->hints[0].Get(), Object("Hint")->GetComponent<PuzzleSlotsHint>());
  EXPECT_EQ(slots->hints[0]->MissingParts(), "");
  EXPECT_TRUE(slots->code.empty()) << "the code is never level data";
  for (const SlotNumber& wheel : slots->slots) {
    ASSERT_TRUE(wheel.myTransform && wheel.myTouch);
    std::vector<std::string> digits;
    // The texts are taken in hierarchy order, so the comparison below checks the sequence on the
    // wheel as well as the digits. The last one reads "10", not "0".
    for (Text* t : wheel.myTransform->transform().GetComponentsInChildren<Text>(true)) digits.push_back(t->text);
    EXPECT_EQ(digits, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  }
}

// The rules of the content check catch what the puzzles would log at start.
struct SpoilCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything; they change the
  // scene they are given.
  void (*spoil)(json& scene);
  const char* line;
};
class SpoiledPrefabs : public PuzzlePrefabs, public ::testing::WithParamInterface<SpoilCase> {};

// Returns a reference into the scene, so the edits of a spoil function land in the JSON that is
// then written out. It throws when nothing matches, which makes a renamed object or component fail
// loudly instead of leaving the scene unspoiled.
json& ComponentOf(json& scene, const std::string& root, const std::string& type) {
  for (json& o : scene["objects"])
    if (o["name"] == root)
      for (json& c : o["components"])
        if (c["type"] == type) return c;
  throw std::runtime_error("no " + type + " on " + root);
}

TEST_P(SpoiledPrefabs, AreReportedByTheContentCheck) {
  ASSERT_TRUE(baked.ok) << baked.error;
  json scene = json::parse(baked.text);
  GetParam().spoil(scene);
  // Overwrites the good scene that SetUp baked, so the check reads the spoiled one.
  std::ofstream(scenePath) << scene.dump();
  std::string lines;
  for (const ContentProblem& p : CheckSceneFile(scenePath, "stones", kAssets)) lines += p.Line() + "\n";
  EXPECT_NE(lines.find(GetParam().line), std::string::npos) << lines;
  // Each problem adds one line break, so the count of 1 means the spoiled part sets off its own
  // rule and no other.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
}
INSTANTIATE_TEST_SUITE_P(
    Cases, SpoiledPrefabs,
    ::testing::Values(
        SpoilCase{"ShortCode", [](json& s) { ComponentOf(s, "Buttons", "PuzzleButtons")["code"] = json::array({true}); },
                  "field PuzzleButtons.code: code-covers-buttons: 1 entries for 9 buttons"},
        SpoilCase{"StoneBoundToAnotherId",
                  [](json& s) {
                    // Entry 3 gets the button of entry 4. The reference still leads to a real
                    // button, but one that sends id 5 where entry 3 needs 4, so the rule has to
                    // compare ids and not just look for an empty field.
                    json& buttons = ComponentOf(s, "Buttons", "PuzzleButtons");
                    buttons["buttons"][3]["myButton"] = buttons["buttons"][4]["myButton"];
                  },
                  "field PuzzleButtons.buttons/3/myButton: stone-parts"},
        SpoilCase{"ThreeWheels",
                  [](json& s) { ComponentOf(s, "Slots", "PuzzleSlots")["slots"].erase(3); },
                  "field PuzzleSlots.slots: four-wheels: 3 wheels"},
        SpoilCase{"WheelWithoutTouch",
                  [](json& s) { ComponentOf(s, "Slots", "PuzzleSlots")["slots"][1]["myTouch"] = nullptr; },
                  "field PuzzleSlots.slots/1/myTouch: four-wheels: not set"},
        SpoilCase{"CodeInLevelData", [](json& s) { ComponentOf(s, "Slots", "PuzzleSlots")["code"] = "2475"; },
                  "field PuzzleSlots.code: code-made-at-start"},
        SpoilCase{"HintShortOfAFigure",
                  [](json& s) { ComponentOf(s, "Hint", "PuzzleSlotsHint")["numbers"].erase(7); },
                  "object 'Hint', field PuzzleSlotsHint: hint-complete: numbers has 7 of 8 digit figures"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ViewCase {
  // The root object's name, which also begins the path to its controls under Face/Canvas.
  const char* puzzle;
  std::vector<std::string> controls;
};

// Seen from the puzzle view (the puzzle camera at `cameraTarget`, 60 degrees
// vertical), every control is on screen and at least 9 mm a side.
TEST_F(PuzzlePrefabs, ControlsAreNineMillimetresFromThePuzzleViewInBothOrientations) {
  ASSERT_TRUE(baked.ok) << baked.error;
  ASSERT_TRUE(LoadBaked());
  GameObject& eyeObject = world.CreateObject("Eye");
  Camera& eye = eyeObject.AddComponent<Camera>();
  // The angle is vertical, so the two orientations test different things. Portrait sees only about
  // 36 degrees across, against about 91 in landscape, which makes the side edges tight. In
  // landscape 720 pixels cover the same height as 1280 in portrait, which makes the controls
  // smaller.
  eye.fieldOfView = 60;
  const std::vector<ViewCase> views{
      {"Buttons", {"Stone1", "Stone2", "Stone3", "Stone4", "Stone5", "Stone6", "Stone7", "Stone8", "Stone9", "Exit"}},
      {"Slots", {"Touch1", "Touch2", "Touch3", "Touch4", "Exit"}}};
  for (const ViewCase& view : views) {
    PuzzleBase* puzzle = Object(view.puzzle)->GetComponent<PuzzleBase>();
    ASSERT_TRUE(puzzle && puzzle->cameraTarget);
    // Position and rotation are both taken from the puzzle's own camera target, so the turned
    // Slots puzzle is seen from its front as well.
    eyeObject.transform().SetPositionAndRotation(puzzle->cameraTarget->transform().position(),
                                                 puzzle->cameraTarget->transform().rotation());
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
      // Must come before the projection, which maps points to pixels of the current screen size.
      Screen::SetSize(w, h);
      for (const std::string& name : view.controls) {
        auto* control = Object(std::string(view.puzzle) + "/Face/Canvas/" + name)->GetComponent<RectTransform>();
        ASSERT_NE(control, nullptr) << name;
        float x0 = 0, x1 = 0;
        const float side = ScreenSide(eye, *control, x0, x1);
        EXPECT_GE(side, NINE_MM) << view.puzzle << " " << name << " at " << w << "x" << h;
        EXPECT_GE(x0, 0.0f) << view.puzzle << " " << name << " at " << w << "x" << h;
        EXPECT_LE(x1, float(w)) << view.puzzle << " " << name << " at " << w << "x" << h;
      }
    }
  }
  // The screen size is shared by the whole process, so the last portrait size would otherwise
  // carry over into later tests.
  Screen::SetSize(1280, 720);
}

}  // namespace
}  // namespace tv
