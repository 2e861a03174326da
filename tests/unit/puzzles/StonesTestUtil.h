#pragma once
// The fixture menu (with the stone click) and one of the buttons / slots
// fixture levels: a puzzle "Puzzle" in front of the player's path, entered
// by walking into it, on the frame fixture's player, puzzle camera and GUI.
#include <string>

#include "FrameTestUtil.h"
#include "platform/ui/EventSystem.h"
#include "puzzles/PuzzleButtons.h"
#include "puzzles/PuzzleSlots.h"

namespace tv::stonestest {

using frametest::DT;
using frametest::IN_RANGE;

class StonesTest : public frametest::FrameTest {
 protected:
  // Menu and level loaded, active, the player bound; no frame has run yet,
  // so the level's start steps are still to come.
  void LoadLevel(const std::string& levelFile) {
    Load("stones_menu.scene.json");
    level = Load(levelFile);
    world.SetActiveScene(level);
    PlayerController::Instance()->Init();
    PlayerController::Instance()->SetControlsState(true, true);
  }
  template <typename P> P* Puzzle() const { return Find<P>("Puzzle"); }

  // Walks in and waits for the end of the pan.
  void EnterPuzzle(PuzzleBase& p) {
    WalkTo(IN_RANGE);
    for (int i = 0; i < 200 && !p.isActive; ++i) Tick();
    ASSERT_TRUE(p.isActive);
  }

  // The screen point of a UI object's centre (through its canvas' camera).
  Vector2 ScreenOf(const std::string& path) {
    GameObject* o = Object(path);
    Vector2 screen;
    EXPECT_TRUE(o && EventSystem::Current()->LocalToScreenPoint(o->transform(), Vector2{0, 0}, screen)) << path;
    return screen;
  }
  // Clips a puzzle plays: the click, the flash's, entering and leaving.
  int PuzzleClipsHeard() const {
    int n = 0;
    for (const char* clip : {"stone_click", "puzzle_success", "puzzle_failure", "puzzle_enter", "puzzle_exit"})
      n += HeardCount(clip);
    return n;
  }
};

}  // namespace tv::stonestest
