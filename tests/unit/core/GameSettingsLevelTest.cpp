// GameSettings level loading: the order of the load steps, held activation,
// the scene-loaded handler, finishedGame and the mends of bad levels.
#include <gtest/gtest.h>

#include "GameSettingsTestSupport.h"

using namespace tv;
using namespace tv::test;

namespace {

constexpr float DT = 1.0f / 60;

class GameSettingsLevels : public GameSettingsTest {
 protected:
  // Starts the menu and records every step of a level load in `events`.
  GameSettings& Start(std::vector<BuildListEntry> list = DefaultBuildList()) {
    GameSettings& gs = StartMenu(_world, std::move(list));
    gs.loadHooks.initializeAds = [this] { events.push_back("ads"); };
    gs.loadHooks.logFirstLevelLoaded = [this] { events.push_back("first level loaded"); };
    gs.loadHooks.deactivateLoading = [this] { events.push_back("deactivate loading"); };
    gs.loadHooks.initPlayer = [this] { events.push_back("init player"); };
    gs.loadHooks.returnToMenu = [this] { events.push_back("menu"); };
    _world.Tick(DT);  // Start: GameSettings' scene-loaded handler comes first
    SceneManager& scenes = _world.sceneManager();
    scenes.AddSceneLoaded(nullptr, "probe", [this, &scenes](SceneHandle s) {
      events.push_back("loaded " + s.name() + ", active " + scenes.GetActiveScene().name());
    });
    scenes.AddSceneUnloaded(nullptr, "probe", [this](SceneHandle s) { events.push_back("unloaded " + s.name()); });
    return gs;
  }

  // Ticks until the load sequence ends, noting each frame the load is held
  // at the activation threshold.
  void RunLoad(GameSettings& gs) {
    for (int frame = 0; frame < 20 && gs.IsLoadingLevel(); ++frame) {
      _world.Tick(DT);
      AsyncOperationPtr op = gs.levelLoadOperation();
      if (op && !op->IsDone() && op->progress() >= GameSettings::ACTIVATION_PROGRESS) events.push_back("held");
    }
    EXPECT_FALSE(gs.IsLoadingLevel());
  }

  std::vector<std::string> LoadedLevelScenes() const {
    std::vector<std::string> names;
    for (const auto& s : _world.scenes())
      if (s->isLoaded() && s->name != "mainmenu") names.push_back(s->name);
    return names;
  }

  World _world;
  std::vector<std::string> events;
};

TEST_F(GameSettingsLevels, LoadUnloadsTheOldLevelThenLoadsHeldAndCallsTheStepsInOrder) {
  GameSettings& gs = Start();
  gs.LoadLevel(1);
  RunLoad(gs);
  EXPECT_EQ(events, (std::vector<std::string>{"ads", "held", "loaded level0, active level0", "deactivate loading",
                                              "init player"}));
  events.clear();

  gs.LoadLevel(2);
  RunLoad(gs);
  EXPECT_EQ(events, (std::vector<std::string>{"unloaded level0", "ads", "held", "loaded level1, active level1",
                                              "first level loaded", "deactivate loading", "init player"}));
  EXPECT_EQ(LoadedLevelScenes(), std::vector<std::string>{"level1"});
  EXPECT_EQ(gs.levelScene.name(), "level1");
  EXPECT_EQ(_world.sceneManager().GetActiveScene().name(), "level1");
  EXPECT_TRUE(_world.sceneManager().GetSceneByName("mainmenu").IsLoaded()) << "the menu stays loaded";
}

struct LevelCase {
  const char* name;
  int currentLevel;
  int argument;
  const char* scene;
  bool firstLevelEvent;
  const char* logged;  // a line the load writes, or ""
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }


class LevelChoice : public GameSettingsLevels, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelChoice, LoadsTheSceneOfTheLevel) {
  const LevelCase& c = GetParam();
  GameSettings& gs = Start();
  gs.saveData.currentLevel = c.currentLevel;
  gs.LoadLevel(c.argument);
  RunLoad(gs);
  EXPECT_EQ(LoadedLevelScenes(), std::vector<std::string>{c.scene});
  EXPECT_EQ(std::count(events.begin(), events.end(), "first level loaded"), c.firstLevelEvent ? 1 : 0);
  if (*c.logged) {
    EXPECT_EQ(CountContaining(c.logged), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LevelChoice,
    ::testing::Values(LevelCase{"SavedLevelTwo", 2, -1, "level1", true, ""},
                      LevelCase{"ExplicitLevelOne", 2, 1, "level0", false, ""},
                      LevelCase{"SavedTutorial", 0, -1, "tutorial", false, ""},
                      LevelCase{"NegativeSavedLevel", -3, -1, "tutorial", false,
                                "warning: LoadLevel: the saved level -3 is negative; loading level 0"},
                      LevelCase{"PastTheLastScene", 9, -1, "FutureLevels", false,
                                "warning: IE_LoadGame: level 9 is past the last scene of the build list; "
                                "loading FutureLevels"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameSettingsLevels, NegativeSavedLevelIsMendedInTheRecord) {
  GameSettings& gs = Start();
  gs.saveData.currentLevel = -3;
  gs.LoadLevel(-1);
  RunLoad(gs);
  EXPECT_EQ(gs.saveData.currentLevel, 0) << "so finishing the tutorial moves on to level 1";
}

TEST_F(GameSettingsLevels, FinishedGameWhenTheFirstLoadIsFutureLevels) {
  GameSettings& gs = Start();
  gs.saveData.currentLevel = 3;
  EXPECT_FALSE(gs.wasLevelLoaded);
  gs.LoadLevel(-1);
  EXPECT_TRUE(gs.wasLevelLoaded) << "set when the load starts";
  RunLoad(gs);
  EXPECT_TRUE(gs.finishedGame);
}

TEST_F(GameSettingsLevels, FinishedGameStaysFalseWhenFutureLevelsIsReachedInTheRun) {
  GameSettings& gs = Start();
  gs.saveData.currentLevel = 2;
  gs.LoadLevel(-1);
  RunLoad(gs);
  gs.CompleteLevel();
  EXPECT_EQ(StoredRecord()["currentLevel"], 3);
  gs.LoadLevel(-1);
  RunLoad(gs);
  EXPECT_EQ(LoadedLevelScenes(), std::vector<std::string>{"FutureLevels"});
  EXPECT_FALSE(gs.finishedGame);
}

TEST_F(GameSettingsLevels, TheMenuSceneIsNotTakenForALevel) {
  GameSettings& gs = Start();
  gs.LoadLevel(1);
  RunLoad(gs);
  const Result<SceneHandle> extra = _world.sceneManager().LoadSceneFileNow(
      TOVRIN_SOURCE_DIR "/tests/fixtures/scenes/core/tutorial.scene.json", "Overlay_MainMenu", -1);
  ASSERT_TRUE(extra.ok() && extra.value().IsLoaded());
  EXPECT_EQ(gs.levelScene.name(), "level0");
  EXPECT_EQ(_world.sceneManager().GetActiveScene().name(), "level0");
}

TEST_F(GameSettingsLevels, UnloadLevelDoesNotWaitAndTheNextLoadDoesNotUnloadAgain) {
  GameSettings& gs = Start();
  gs.LoadLevel(1);
  RunLoad(gs);
  gs.UnloadLevel();
  EXPECT_FALSE(gs.levelScene.IsLoaded()) << "unloading starts at once";
  _world.Tick(DT);
  EXPECT_TRUE(LoadedLevelScenes().empty());
  events.clear();
  gs.LoadLevel(2);
  RunLoad(gs);
  EXPECT_EQ(events.front(), "ads") << "nothing left to unload";
  EXPECT_EQ(CountContaining("scene is not loaded"), 0);
}

TEST_F(GameSettingsLevels, ALoadWhileALoadOrAnUnloadRunsIsIgnored) {
  GameSettings& gs = Start();
  gs.LoadLevel(1);
  gs.LoadLevel(2);
  EXPECT_EQ(CountContaining("warning: LoadLevel(2) ignored: a level load is still running"), 1);
  gs.UnloadLevel();
  EXPECT_EQ(CountContaining("warning: UnloadLevel ignored"), 1);
  RunLoad(gs);
  EXPECT_EQ(LoadedLevelScenes(), std::vector<std::string>{"level0"});
}

TEST_F(GameSettingsLevels, ALoadWhileAnUnloadRunsWaitsForItAndIsNotLost) {
  GameSettings& gs = Start();
  gs.LoadLevel(1);
  RunLoad(gs);
  events.clear();
  gs.UnloadLevel();
  gs.LoadLevel(2);
  EXPECT_EQ(CountContaining("ignored"), 0);
  RunLoad(gs);
  EXPECT_EQ(events, (std::vector<std::string>{"unloaded level0", "ads", "held", "loaded level1, active level1",
                                              "first level loaded", "deactivate loading", "init player"}));
  EXPECT_EQ(LoadedLevelScenes(), std::vector<std::string>{"level1"});
}

struct FailureCase {
  const char* name;
  std::vector<BuildListEntry> list;
  const char* logged;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }


class FailedLoad : public GameSettingsLevels, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedLoad, EndsTheSequenceAndHandsBackToTheMenu) {
  GameSettings& gs = Start(GetParam().list);
  gs.loadHooks.returnToMenu = [this, &gs] {
    events.push_back("menu");
    gs.UnloadLevel();  // as the GUI's way back to the menu does
  };
  gs.saveData.currentLevel = 1;
  gs.LoadLevel(-1);
  RunLoad(gs);
  EXPECT_EQ(CountContaining(GetParam().logged), 1);
  EXPECT_EQ(CountContaining("ignored"), 0) << "the load has ended when the GUI takes over";
  EXPECT_EQ(events.back(), "menu");
  EXPECT_EQ(std::count(events.begin(), events.end(), "init player"), 0);
  EXPECT_EQ(gs.saveData.currentLevel, 1);
  EXPECT_TRUE(LoadedLevelScenes().empty());
  EXPECT_EQ(gs.levelLoadOperation(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailedLoad,
    ::testing::Values(
        FailureCase{"MissingFile",
                    {{"mainmenu", "mainmenu.scene.json"}, {"tutorial", "tutorial.scene.json"}, {"level0", "absent.json"}},
                    "error: IE_LoadGame: level 1 (scene 'level0') failed to load: "},
        FailureCase{"BadScene",
                    {{"mainmenu", "mainmenu.scene.json"}, {"tutorial", "tutorial.scene.json"}, {"level0", "broken.scene.json"}},
                    "error: IE_LoadGame: level 1 (scene 'level0') failed to load: "},
        FailureCase{"NoLevelScene", {{"mainmenu", "mainmenu.scene.json"}},
                    "error: IE_LoadGame: the build list holds no level scene; back to the menu"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
