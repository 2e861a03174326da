// The common level end of the level scripts, at a fixed frame time: finish
// after 0.6 s (saved level, fade, loading screen, outro), the next level's
// load after 5.5 s, once; the HUD's ways out hidden at once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LevelTestUtil.h"
#include "services/Analytics.h"
#include "world/Door.h"

using namespace tv;
using namespace tv::leveltest;

namespace {

class LevelEnd : public LevelTest {
 protected:
  // The record as stored (decrypted), not the live one.
  int StoredCurrentLevel() const {
    // Every failure, whether in reading or parsing or through a missing field, becomes -100, a
    // value no test expects, so it can never pass for a saved level.
    const Result<std::string> text = Settings()->GetStringValue(GameSettings::SAVE_KEY, true, GameSettings::NO_RECORD);
    if (!text.ok()) return -100;
    const nlohmann::json record = nlohmann::json::parse(text.value(), nullptr, false);
    return record.is_discarded() ? -100 : record.value("currentLevel", -100);
  }
  bool SceneLoaded(const std::string& name) { return world.sceneManager().GetSceneByName(name).IsLoaded(); }
  void SolveTheDoorPuzzle() { level->FinalDoorPuzzleCompleted(); }
};

struct EndMoment {
  float at;  // seconds after the door puzzle was solved
  bool finished;
  float doorDegrees;  // how far the end door has turned (opens 45 degrees in 4 s)
  int savedLevel;
  // Each flag that is true asks for a check; a false one asks for nothing, so false does not claim
  // that the fade or the outro is absent.
  bool fade, loading, outroAtTarget;
  bool oldLevel, nextLevel;
};

TEST_F(LevelEnd, TimelineAtAFixedFrameTime) {
  StartInLevel();
  Door* door = Find<Door>("EndDoor");
  ASSERT_NE(door, nullptr);
  const Quaternion closed = door->transform().localRotation();
  SolveTheDoorPuzzle();
  // The door starts to turn at 0.6 s and covers 45 degrees in 4 s, or 11.25 a second: 0.05 s of
  // turning at 0.65 s gives 0.56 degrees and 0.6 s at 1.2 s gives 6.75. The last two rows lie on
  // either side of the load at 5.5 s.
  const std::vector<EndMoment> moments{
      {0.3f, false, 0.0f, 0, false, false, false, true, false},
      {0.65f, true, 0.56f, 1, true, true, false, true, false},
      {1.2f, true, 6.75f, 1, true, true, true, true, false},
      {5.45f, true, 45.0f, 1, true, true, true, true, false},
      {6.5f, true, 0.0f, 1, false, false, false, false, true},
  };
  float now = 0.0f;
  for (const EndMoment& m : moments) {
    Seconds(m.at - now);
    now = m.at;
    SCOPED_TRACE(testing::Message() << "at " << m.at << " s");
    // The door and the level script belong to the old scene, so they may be read only while it is
    // still loaded. The last row skips them for that reason.
    if (m.oldLevel) {
      EXPECT_NEAR(Quaternion::Angle(door->transform().localRotation(), closed), m.doorDegrees, 1.0f);
      EXPECT_EQ(level->levelFinished, m.finished);
      // The script switches itself off when it starts the load, which keeps the load from being
      // asked for twice.
      EXPECT_EQ(level->enabled(), m.at < LevelBase::LEVEL_END_LOAD_SECONDS);
    }
    EXPECT_EQ(Settings()->saveData.currentLevel, m.savedLevel);
    EXPECT_EQ(StoredCurrentLevel(), m.savedLevel);
    if (m.fade) {
      EXPECT_TRUE(Gui()->fade->gameObject().activeSelf());
      EXPECT_TRUE(Gui()->fade->isForward());
    }
    if (m.loading) {
      EXPECT_TRUE(Gui()->loadingGO->activeSelf());
    }
    if (m.outroAtTarget) {
      EXPECT_TRUE(PuzzleCamera()->enabled());
      EXPECT_FALSE(PlayerCamera()->enabled());
      const GameObject& outro = *Object("Targets/Outro");
      EXPECT_LT(Vector3::Distance(PuzzleCamera()->transform().position(), outro.transform().position()), 1e-3f);
      EXPECT_LT(Quaternion::Angle(PuzzleCamera()->transform().rotation(), outro.transform().rotation()), 0.05f);
    }
    // Checked in every row, in both directions: the two scenes must never be loaded together at
    // these moments.
    EXPECT_EQ(SceneLoaded("hints_level"), m.oldLevel);
    EXPECT_EQ(SceneLoaded("hints_next"), m.nextLevel);
    // No way to the menu or to a hint from the moment the door puzzle is solved.
    if (m.oldLevel) {
      EXPECT_FALSE(Gui()->pauseButton->activeSelf());
      EXPECT_FALSE(Interactable());
    }
  }
  EXPECT_EQ(LinesContaining("LOADED SCENE hints_next"), 1);
  // More than another 5.5 s, long enough for a second load to show up if the level end were to
  // repeat.
  Seconds(6.0f);
  EXPECT_EQ(LinesContaining("LOADED SCENE hints_next"), 1);
  EXPECT_EQ(Settings()->saveData.currentLevel, 1);
}

TEST_F(LevelEnd, TheOutroMovesOnTheArcAboutTheOriginForHalfASecond) {
  StartInLevel();
  const CameraPose start = PoseOf(*PlayerCamera());
  const GameObject& outro = *Object("Targets/Outro");
  const CameraPose end{outro.transform().position(), outro.transform().rotation()};
  level->PanCameraOutro();
  // The first step in the same frame, at t = 1/30.
  for (int step = 1; step <= 30; ++step) {
    // The move lasts half a second, so with a first step of t = 1/30 it takes 30 frames to arrive.
    // PanCameraOutro makes the first step itself, which is why each pose is compared before the
    // Tick and not after it.
    const float t = std::min(1.0f, step * DT / LevelBase::OUTRO_SECONDS);
    const CameraPose expected = GlidePose(start, end, GlidePath::Spherical, GlidePath::Spherical, t);
    EXPECT_LT(Vector3::Distance(PuzzleCamera()->transform().position(), expected.position), 2e-3f) << "step " << step;
    EXPECT_LT(Quaternion::Angle(PuzzleCamera()->transform().rotation(), expected.rotation), 0.05f) << "step " << step;
    Tick();
  }
  EXPECT_TRUE(PuzzleCamera()->enabled());
  EXPECT_FALSE(Gui()->moveJoy->gameObject().activeSelf());
  // An optional holding false means the controls were explicitly asked to be off; an empty one
  // would mean that no request was made.
  EXPECT_EQ(PlayerController::Instance()->requestedControls(), std::optional<bool>(false));
  EXPECT_EQ(PlayerController::Instance()->requestedCamera(), std::optional<bool>(false));
  Seconds(1.0f);
  EXPECT_LT(Vector3::Distance(PuzzleCamera()->transform().position(), end.position), 1e-3f);
}

// A level script whose extra step notes how far the end door has turned when it runs.
class OrderProbe : public LevelBase {
 public:
  bool doorPuzzleCompleted = false, levelFinished = false;
  float timer = 0.0f;
  Ref<Door> endLevelDoor;
  // Starts at -1 so that a step that never ran cannot be mistaken for one that found the door at 0
  // degrees.
  float doorDegreesAtExtra = -1.0f;
  int extras = 0;

 protected:
  // The steps are built anew each frame, while the flags and the timer are members and carry the
  // progress from one frame to the next. extras counts the runs, so a step repeated on later
  // frames would be noticed.
  void Update() override {
    LevelEndSteps steps;
    steps.showLoading = false;
    steps.beforeDoor = [this] {
      ++extras;
      if (Door* d = endLevelDoor.Get()) doorDegreesAtExtra = Quaternion::Angle(d->transform().localRotation(), closed);
    };
    RunLevelEnd(doorPuzzleCompleted, levelFinished, timer, endLevelDoor, steps);
  }

 public:
  Quaternion closed = Quaternion::Identity();
};

TEST_F(LevelEnd, TheLevelsExtraRunsOnceBeforeTheDoorOpens) {
  StartInLevel();
  // The scene's own level script is switched off, leaving the probe as the only one that can open
  // the door.
  level->SetEnabled(false);
  GameObject& object = world.CreateObject("Probe");
  // The object stays inactive until the probe has its id, its door and the closed rotation, so
  // that its start-up already sees them.
  object.SetActive(false);
  OrderProbe& probe = object.AddComponent<OrderProbe>();
  probe.LEVEL_ID = "probe";
  probe.endLevelDoor = Find<Door>("EndDoor");
  probe.closed = probe.endLevelDoor->transform().localRotation();
  object.SetActive(true);
  probe.doorPuzzleCompleted = true;
  Seconds(2.0f);
  EXPECT_EQ(probe.extras, 1);
  EXPECT_EQ(probe.doorDegreesAtExtra, 0.0f);
  // After 2 s the door has been turning for about 1.4 s, some 15 degrees, so the limit of 5 proves
  // that it opened after the extra step.
  EXPECT_GT(Quaternion::Angle(probe.endLevelDoor->transform().localRotation(), probe.closed), 5.0f);
}

TEST_F(LevelEnd, WithoutAnEndDoorTheLevelStillEnds) {
  StartInLevel();
  // Cleared after the level has started, so the missing door is met only when the end sequence
  // reaches it.
  level->endLevelDoor = nullptr;
  SolveTheDoorPuzzle();
  Seconds(0.7f);
  EXPECT_EQ(LinesContaining("no endLevelDoor; the level ends without opening it"), 1);
  EXPECT_TRUE(level->levelFinished);
  EXPECT_EQ(Settings()->saveData.currentLevel, 1);
  Seconds(6.0f);
  EXPECT_TRUE(SceneLoaded("hints_next"));
}

TEST_F(LevelEnd, TheTutorialEndsWithoutTheLoadingScreen) {
  StartInLevel();
  // Turns off just the loading screen; the finish, the fade and the load of the next scene keep
  // their times.
  level->_showLoading = false;
  SolveTheDoorPuzzle();
  Seconds(0.7f);
  EXPECT_TRUE(level->levelFinished);
  EXPECT_TRUE(Gui()->fade->gameObject().activeSelf());
  EXPECT_FALSE(Gui()->loadingGO->activeSelf());
  Seconds(6.0f);
  EXPECT_TRUE(SceneLoaded("hints_next"));
}

TEST_F(LevelEnd, TheSecondPuzzleLevelQueuesItsEventAtTheFinish) {
  StartInLevel();
  level->_logFinishedLevel2 = true;
  Analytics* analytics = Analytics::Instance();
  ASSERT_NE(analytics, nullptr);
  const size_t before = analytics->QueuedCount();
  SolveTheDoorPuzzle();
  // 0.55 s is just before the finish at 0.6 s and the next 0.1 s goes just past it. The last
  // second shows that the event is not queued again on later frames.
  Seconds(0.55f);
  EXPECT_EQ(analytics->QueuedCount(), before);
  Seconds(0.1f);
  EXPECT_EQ(analytics->QueuedCount(), before + 1);
  Seconds(1.0f);
  EXPECT_EQ(analytics->QueuedCount(), before + 1);
}

TEST_F(LevelEnd, GoToMenuAfterTheFinishLeadsToTheMenuAndLoadsNothing) {
  StartInLevel();
  SolveTheDoorPuzzle();
  // The finish at 0.6 s has already saved the new level, so going to the menu at 3 s keeps that
  // progress and only cancels the load due at 5.5 s.
  Seconds(3.0f);
  Gui()->GoToMenu();
  Seconds(6.0f);
  EXPECT_FALSE(SceneLoaded("hints_level"));
  EXPECT_FALSE(SceneLoaded("hints_next"));
  EXPECT_FALSE(Gui()->IsLevelLoaded());
  EXPECT_FALSE(Gui()->loadingGO->activeSelf());
  EXPECT_EQ(Settings()->saveData.currentLevel, 1);
}

TEST_F(LevelEnd, GoToMenuJustBeforeTheLoadKeepsTheLevelEndFromLoading) {
  StartInLevel();
  SolveTheDoorPuzzle();
  // One second before the load is due, so the way to the menu is still under way when the level
  // end reaches its load step. That step must see this, log it and do nothing.
  Seconds(4.5f);
  Gui()->GoToMenu();
  Seconds(5.0f);
  EXPECT_EQ(LinesContaining("the next level is not loaded, the way to the menu has begun"), 1);
  EXPECT_FALSE(SceneLoaded("hints_next"));
  EXPECT_FALSE(Gui()->IsLevelLoaded());
}

TEST_F(LevelEnd, APausePanelOpenAtTheSolutionClosesWithTheControlsLeftOff) {
  StartInLevel();
  // The paused state is set by hand, flag and panel together, so that the end sequence alone has
  // to undo both.
  Gui()->isPaused = true;
  Gui()->pauseGO->SetActive(true);
  SolveTheDoorPuzzle();
  Tick();
  EXPECT_FALSE(Gui()->isPaused);
  EXPECT_FALSE(Gui()->pauseGO->activeSelf());
  // Closing the pause panel must not bring the joystick back, because the level is already ending.
  Seconds(1.0f);
  EXPECT_FALSE(Gui()->moveJoy->gameObject().activeSelf());
}

TEST_F(LevelEnd, WithoutAnOutroTargetTheLevelStillEnds) {
  StartInLevel();
  level->cameraOutroTarget = nullptr;
  SolveTheDoorPuzzle();
  Seconds(0.7f);
  EXPECT_EQ(LinesContaining("no cameraOutroTarget; the level ends without its camera outro"), 1);
  // With no target there is nothing to look at, so the view must stay with the player and not jump
  // to the puzzle camera.
  EXPECT_FALSE(PuzzleCamera()->enabled());
  Seconds(6.0f);
  EXPECT_TRUE(SceneLoaded("hints_next"));
}

TEST_F(LevelEnd, ADefaultOrEmptySaveKeyIsOneErrorNamingTheScene) {
  for (const char* id : {"level", ""}) {
    // Cleared on each pass so that the counts below cover this id only.
    logLines.clear();
    GameObject& object = world.CreateObject(std::string("Level_") + id);
    // The id has to be set while the object is inactive, since activating it is what runs the
    // check.
    object.SetActive(false);
    object.AddComponent<PlaceholderLevel>().LEVEL_ID = id;
    object.SetActive(true);
    EXPECT_EQ(LinesContaining(*id ? "LEVEL_ID is the default" : "LEVEL_ID is empty"), 1);
    EXPECT_EQ(LinesContaining("of scene 'Untitled'"), 1) << '"' << id << '"';
    // Both messages share this beginning, so a count of one also rules out that an id is reported
    // under both headings.
    EXPECT_EQ(LinesContaining("LEVEL_ID is"), 1) << '"' << id << '"';
  }
}

}  // namespace
