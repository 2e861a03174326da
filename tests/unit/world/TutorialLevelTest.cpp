// The tutorial's level script on the shipped tutorial scene: the record it
// keeps, the door puzzle that cannot be left, the level end without a
// loading screen, the events a play sends, and the door puzzle wired by its
// own field whatever the puzzle list says.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TutorialWorld.h"
#include "platform/engine/Time.h"

using namespace tv;
using namespace tv::tutorialtest;

namespace {

class TutorialLevel : public TutorialWorld {
 protected:
  void Solve() {
    Draw(SECOND_PAIR_SOLVED);
    Draw(FIRST_PAIR_SOLVED);
    Tick();
    ASSERT_TRUE(door->isCompleted);
  }
};

TEST_F(TutorialLevel, TheFirstEntryMarksTheRecordAndASecondKeepsItsOtherFieldsAndSaves) {
  StartTutorial(2);
  const LevelProgress& first = Settings()->GetLevelProgress("tutorial");
  EXPECT_TRUE(first.initialized);
  EXPECT_FALSE(first.tovrinsTier.has_value());
  EXPECT_FALSE(first.tierPuzzles.has_value());
  EXPECT_EQ(first.playerCheckpoint, -1);

  Gui()->GoToMenu();
  Seconds(GameGUI::GO_TO_MENU_SECONDS + 0.5f);
  LevelProgress edited = Settings()->GetLevelProgress("tutorial");
  edited.playerCheckpoint = 3;
  edited.triggerStates = std::vector<bool>{true, false};
  Settings()->SetLevelProgress(edited, "tutorial");
  const int saves = LinesContaining("Save All");
  Gui()->OnTapToPlayClicked();
  AwaitLevel();
  EXPECT_GT(LinesContaining("Save All"), saves) << "saved on every entry";
  const LevelProgress& again = Settings()->GetLevelProgress("tutorial");
  EXPECT_TRUE(again.initialized);
  EXPECT_EQ(again.playerCheckpoint, 3);
  EXPECT_EQ(again.triggerStates, (std::vector<bool>{true, false}));
}

TEST_F(TutorialLevel, TheDoorPuzzleCannotBeLeftAndAfterItsSolveTheControlsStayOffUntilLevelZero) {
  StartTutorial(2);
  EnterDoorPuzzle();
  door->OnExitClicked();
  Seconds(1.0f);
  EXPECT_TRUE(door->isActive) << "the exit control does nothing before the solve";
  EXPECT_TRUE(PuzzleCamera()->enabled());

  Solve();
  for (int i = 0; i < 240 && !level->doorPuzzleCompleted; ++i) {
    Tick();
    ASSERT_FALSE(Fpc()->enabled());
  }
  ASSERT_TRUE(level->doorPuzzleCompleted);
  const float before = float(Time::time);
  const Vector3 playerCameraAt = PlayerCamera()->transform().position();
  const Quaternion playerCameraTurn = PlayerCamera()->transform().rotation();
  bool outroSeen = false;
  // Through the level end: the view never comes back to the player in the tutorial.
  while (Time::time - before < LevelBase::LEVEL_END_LOAD_SECONDS - 0.1f) {
    door->OnExitClicked();
    const bool finished = level->levelFinished;
    Tick();
    ASSERT_FALSE(Fpc()->enabled()) << "controls back at " << Time::time - before;
    ASSERT_FALSE(PlayerCamera()->enabled());
    EXPECT_FALSE(LookPadShown());
    EXPECT_FALSE(JoystickShown());
    if (!finished && level->levelFinished) {
      // The outro's first step starts at the player camera's pose.
      outroSeen = true;
      // (one 1/30 step of the glide already taken towards the outro view).
      const float span = (level->cameraOutroTarget->transform().position() - playerCameraAt).Magnitude();
      EXPECT_LT((PuzzleCamera()->transform().position() - playerCameraAt).Magnitude(), span / 10);
      EXPECT_GT(std::fabs(Quaternion::Dot(PuzzleCamera()->transform().rotation(), playerCameraTurn)), 0.99f);
    }
  }
  EXPECT_TRUE(outroSeen);
  EXPECT_TRUE(door->isActive) << "the exit after the solve does nothing either";
  EXPECT_FALSE(Gui()->pauseButton->activeSelf());
  EXPECT_EQ(Settings()->saveData.currentLevel, 1);
  Seconds(0.3f);
  AwaitLevel();
  Seconds(0.5f);
  ASSERT_NE(Gui()->activeLevel(), nullptr);
  EXPECT_EQ(Gui()->activeLevel()->LEVEL_ID, "level0");
  EXPECT_TRUE(Fpc()->enabled()) << "level 0 hands the controls over";
  EXPECT_TRUE(PauseShown());
  const LevelProgress& record = Settings()->GetLevelProgress("tutorial");
  EXPECT_TRUE(record.initialized);
  EXPECT_FALSE(record.tierPuzzles.has_value()) << "the tutorial writes nothing but initialized";
}

TEST_F(TutorialLevel, APlaySendsEachTutorialEventAsOftenAsItHappens) {
  StartTutorial(2);
  // Into the volume before the stairs twice, then after them.
  WarpTo({0, 0, 0.6f});
  WarpTo({0, 0, -4.0f});
  WarpTo({0, 0, 0.6f});
  WarpTo({0, 1.5f, 7.4f});
  EnterDoorPuzzle();
  Seconds(1.0f);
  Draw({4, 5});  // the short way joins nothing: the pair needs its detour
  Solve();
  Seconds(2.5f);
  EXPECT_EQ(SentCount("tutorial_before_stairs"), 1);
  EXPECT_EQ(SentCount("tutorial_after_stairs"), 1);
  EXPECT_EQ(SentCount("tutorial_puzzle_enter"), 1);
  EXPECT_EQ(SentCount("tutorial_puzzle_tap"), 1) << "once per record";
  EXPECT_EQ(SentCount("tutorial_puzzle_line_completed"), 2) << "one per pair joined";
  EXPECT_EQ(SentCount("tutorial_puzzle_exit"), 0);
  int unlocks = 0;
  for (const AudioEvent& e : device->Events())
    if ((e.kind == AudioEventKind::Play || e.kind == AudioEventKind::OneShot) && e.clip.find("door_unlock") != std::string::npos)
      ++unlocks;
  EXPECT_EQ(unlocks, 1);

  // Back in the tutorial with the same record: no second tap event.
  Gui()->GoToMenu();
  Seconds(GameGUI::GO_TO_MENU_SECONDS + 0.5f);
  Settings()->saveData.currentLevel = 0;
  Gui()->OnTapToPlayClicked();
  AwaitLevel();
  level = dynamic_cast<Tutorial*>(Gui()->activeLevel());
  door = level->doorPuzzle.Get();
  EnterDoorPuzzle();
  Seconds(1.0f);
  Draw(FIRST_PAIR_SOLVED);
  Seconds(1.0f);
  EXPECT_EQ(SentCount("tutorial_puzzle_enter"), 2);
  EXPECT_EQ(SentCount("tutorial_puzzle_line_completed"), 3);
  EXPECT_EQ(SentCount("tutorial_puzzle_tap"), 1);
}

struct ListCase {
  const char* name;
  bool empty;  // else a list whose first entry is another object's
};

class PuzzleListCases : public TutorialWorld, public ::testing::WithParamInterface<ListCase> {};

TEST_P(PuzzleListCases, ALineAndTheLevelStillEndsThroughDoorPuzzle) {
  StartMenu();
  // Edit the list before the level script's start step reads it.
  bool edited = false;
  world.sceneManager().AddSceneLoaded(Manager(), "test.editList", [&](SceneHandle scene) {
    if (scene.name() != "tutorial") return;
    PuzzleManager* manager = PuzzleManager::Instance();
    ASSERT_NE(manager, nullptr);
    if (GetParam().empty)
      manager->puzzles.clear();
    else
      manager->puzzles.insert(manager->puzzles.begin(), Ref<PuzzleBase>());
    edited = true;
  });
  Settings()->saveData.tutorialStep = 2;
  Settings()->LoadLevel(0);
  AwaitLevel();
  ASSERT_TRUE(edited);
  level = dynamic_cast<Tutorial*>(Gui()->activeLevel());
  door = level->doorPuzzle.Get();
  Tick();
  EXPECT_EQ(LinesContaining("first puzzle is not doorPuzzle"), 1);
  EnterDoorPuzzle();
  Seconds(1.0f);
  Draw(SECOND_PAIR_SOLVED);
  Draw(FIRST_PAIR_SOLVED);
  Seconds(LevelBase::LEVEL_END_LOAD_SECONDS + 3.0f);
  AwaitLevel();
  EXPECT_EQ(Settings()->saveData.currentLevel, 1);
  EXPECT_EQ(Gui()->activeLevel()->LEVEL_ID, "level0");
}

INSTANTIATE_TEST_SUITE_P(Lists, PuzzleListCases,
                         ::testing::Values(ListCase{"Empty", true}, ListCase{"AnotherFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
