#pragma once
// The fixture menu with a baked 4 x 4 lines level (the level source
// tests/fixtures/scenes/puzzles/lines_unit.level.json, baked once per test
// program by the real bake), and fingers that press, move and lift through
// the puzzle camera into the real EventSystem.
//
// The grid ("..31/.1../.2../.32.") and its only solution:
//    3 - 3 -[3] [1]
//    |           |
//    3  [1]- 1 - 1
//    |
//    3  [2]- 2 - 2
//    |           |
//    3 -[3] [2]- 2
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "FrameTestUtil.h"
#include "LevelBake.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILineRenderer.h"
#include "puzzles/PuzzleLines.h"

namespace tv::linestest {

inline const std::string kSource = frametest::kScenes + "/lines_unit.level.json";
// One file per process: CTest runs the tests of this program in parallel.
inline const std::string kBaked =
    std::string(TOVRIN_BINARY_DIR) + "/lines_unit." + std::to_string(::getpid()) + ".scene.json";

// The solution's paths, anchor to anchor.
inline const std::vector<int> LINE1{3, 7, 6, 5};
inline const std::vector<int> LINE2{9, 10, 11, 15, 14};
inline const std::vector<int> LINE3{2, 1, 0, 4, 8, 12, 13};
inline const std::vector<std::int32_t> SOLVED{3, 3, 3, 1, 3, 1, 1, 1, 3, 2, 2, 2, 3, 3, 2, 2};
inline const std::vector<std::int32_t> ANCHORS_ONLY{0, 0, 3, 1, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 2, 0};

class LinesTest : public frametest::FrameTest {
 protected:
  static void SetUpTestSuite() { BakeFixture(kSource, kBaked); }
  static void TearDownTestSuite() { std::remove(kBaked.c_str()); }
  // Bakes a lines level source with the real bake into `baked`.
  static void BakeFixture(const std::string& source, const std::string& baked) {
    FrameTest::SetUpTestSuite();
    RegisterAllComponents();
    const BakeResult result = BakeLevel(source, std::string(TOVRIN_SOURCE_DIR) + "/assets");
    ASSERT_TRUE(result.ok) << result.error;
    std::ofstream(baked, std::ios::binary | std::ios::trunc) << result.text;
  }

  // Menu and baked level loaded; `edit` may change the puzzle before its start step.
  template <typename Edit> void LoadLines(Edit edit) { LoadLinesFrom(kBaked, "lines_unit", edit); }
  template <typename Edit> void LoadLinesFrom(const std::string& baked, const std::string& name, Edit edit) {
    Load("frame_menu.scene.json");
    const Result<SceneHandle> scene = world.sceneManager().LoadSceneFileNow(baked, name, -1);
    ASSERT_TRUE(scene.ok()) << (scene.ok() ? "" : scene.error());
    level = scene.value();
    world.SetActiveScene(level);
    lines = Find<PuzzleLines>("Puzzle");
    ASSERT_NE(lines, nullptr);
    edit(*lines);
    PlayerController::Instance()->Init();
    PlayerController::Instance()->SetControlsState(true, true);
    Tick();
  }
  void LoadLines() {
    LoadLines([](PuzzleLines&) {});
  }
  void EnterLines() {
    WalkTo(frametest::IN_RANGE);
    for (int i = 0; i < 200 && !lines->isActive; ++i) Tick();
    ASSERT_TRUE(lines->isActive);
  }


 public:
  // The object a finger aims at for grid position p: the cell's pointer
  // child, or the anchor's label.
  GameObject* Target(int p) {
    if (AnchorPoint* a = lines->GetAnchorAtPos(p)) return a->buttonText.Get();
    GameObject* cell = Object("Puzzle/Canvas/CELL_" + std::to_string(p));
    return cell && cell->transform().GetChild(0) ? &cell->transform().GetChild(0)->gameObject() : nullptr;
  }
  Vector2 ScreenOf(int p) {
    GameObject* target = Target(p);
    auto* rect = target ? dynamic_cast<RectTransform*>(&target->transform()) : nullptr;
    Vector2 out;
    EXPECT_TRUE(rect && EventSystem::Current()->LocalToScreenPoint(*rect, rect->rect().center(), out)) << p;
    return out;
  }

  void Press(int p, std::int64_t finger = 0) { Touch(finger, TouchPhase::Began, ScreenOf(p)); }
  void MoveTo(int p, std::int64_t finger = 0) { Touch(finger, TouchPhase::Moved, ScreenOf(p)); }
  void Lift(int p, std::int64_t finger = 0) { Touch(finger, TouchPhase::Ended, ScreenOf(p)); }
  void Touch(std::int64_t finger, TouchPhase phase, Vector2 at) {
    if (useMouse) {
      if (phase == TouchPhase::Moved)
        Input::InjectMouseMove(at);
      else
        Input::InjectMouseButton(1, phase == TouchPhase::Began, at);
    } else {
      Input::InjectTouch(finger, phase, at);
    }
    Tick();
  }
  // Press the first cell, pass every other one (one frame each), lift on the last.
  void Draw(const std::vector<int>& cells, bool lift = true) {
    Press(cells.front());
    for (size_t i = 1; i < cells.size(); ++i) MoveTo(cells[i]);
    if (lift) Lift(cells.back());
  }

  int Mistakes() const { return GameSettings::Instance()->saveData.currentAdsCounter; }
  int LiveSegments() const {
    int n = 0;
    for (UILineRenderer* l : world.FindAll<UILineRenderer>())
      if (l->gameObject().name != "LineTemplate") ++n;
    return n;
  }

  PuzzleLines* lines = nullptr;
  bool useMouse = false;
};

}  // namespace tv::linestest
