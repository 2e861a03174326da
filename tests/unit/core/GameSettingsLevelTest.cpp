// GameSettings level loading: the order of the load steps, held activation,
// the scene-loaded handler, finishedGame and the mends of bad levels. The
// menu fixture holds the components the load calls (ads, analytics, GUI,
// player); the ad and analytics services are recording fakes.
#include <gtest/gtest.h>

#include "GameSettingsTestSupport.h"
#include "gui/GameGUI.h"
#include "gui/RegisterGui.h"
#include "services/RegisterServices.h"
#include "unit/gameservices/ServicesTestSupport.h"
#include "world/RegisterWorld.h"

using namespace tv;
using namespace tv::test;

namespace {

// The length of one tick in seconds, so 60 ticks make one second of game time.
constexpr float DT = 1.0f / 60;

// Puts the default services back once the world (declared after it) is gone.
struct ServicesReset {
  ~ServicesReset() {
    Services::SetAds(nullptr);
    Services::SetAnalytics(nullptr);
  }
};

// A test calls Start, begins a load, runs it with RunLoad and then compares `events`, where the
// order of the entries is the order of the steps. Loads advance only while the world ticks, so a
// test can look at the state between a call and its effect.
class GameSettingsLevels : public GameSettingsTest {
 protected:
  // Starts the menu and records the load's scene events in `events`, each
  // scene load with the state of the load steps at that moment.
  GameSettings& Start(std::vector<BuildListEntry> list = DefaultBuildList()) {
    RegisterGuiComponents();
    RegisterWorldComponents();
    RegisterServiceComponents();
    // The fakes are put in place before the menu is built, so its components meet them from their
    // first frame.
    Services::SetAds(ads);
    Services::SetAnalytics(analytics);
    GameSettings& gs = StartMenu(_world, std::move(list));
    _world.Tick(DT);  // Start: GameSettings' scene-loaded handler comes first
    analytics->Answer(true, "ready");
    SceneManager& scenes = _world.sceneManager();
    // Added after the tick above, so this handler runs after the one of GameSettings, and the
    // active scene it records is the one that handler has left.
    scenes.AddSceneLoaded(nullptr, "probe", [this, &scenes](SceneHandle s) {
      events.push_back("loaded " + s.name() + ", active " + scenes.GetActiveScene().name() + " (" + Steps() + ")");
    });
    scenes.AddSceneUnloaded(nullptr, "probe", [this](SceneHandle s) { events.push_back("unloaded " + s.name()); });
    return gs;
  }

  // A level load as the GUI's tap starts it: the loading screen shows first.
  void Load(GameSettings& gs, int level) {
    // If the GUI is missing, this leaves only Load, so no level load is started.
    GameGUI* gui = GameGUI::Instance();
    ASSERT_NE(gui, nullptr);
    gui->ActivateLoading(0);
    gs.LoadLevel(level);
  }

  // Ticks until the load sequence ends, noting each frame the load is held
  // at the activation threshold.
  void RunLoad(GameSettings& gs) {
    // The limit of 20 frames turns a load that never ends into a failed check below instead of a
    // hanging test. The operation can be null while the old level is still unloading, hence the
    // test of op.
    for (int frame = 0; frame < 20 && gs.IsLoadingLevel(); ++frame) {
      _world.Tick(DT);
      AsyncOperationPtr op = gs.levelLoadOperation();
      if (op && !op->IsDone() && op->progress() >= GameSettings::ACTIVATION_PROGRESS) events.push_back("held");
    }
    EXPECT_FALSE(gs.IsLoadingLevel());
  }

  // The ad service's and the loading screen's state.
  std::string Steps() {
    // A "Loading" object that is not found counts as hidden too.
    GameObject* loading = _world.FindObject("Loading", true);
    return std::string("ads ") + (ads->IsInitialized() ? "on" : "off") + ", loading " +
           (loading && loading->activeSelf() ? "shown" : "hidden");
  }
  // "first_level_loaded" events sent, after a few frames for the analytics queue.
  long FirstLevelEvents() {
    // The count covers everything sent since Start, because clearing `events` does not touch the
    // list of the fake. Calling this also moves the world on by five frames.
    for (int i = 0; i < 5; ++i) _world.Tick(DT);
    return std::count(analytics->sent.begin(), analytics->sent.end(), "first_level_loaded");
  }

  // Leaves out only the scene named "mainmenu", which stays loaded beside the levels.
  std::vector<std::string> LoadedLevelScenes() const {
    std::vector<std::string> names;
    for (const auto& s : _world.scenes())
      if (s->isLoaded() && s->name != "mainmenu") names.push_back(s->name);
    return names;
  }

  std::shared_ptr<tv::testing::FakeAdService> ads = std::make_shared<tv::testing::FakeAdService>();
  std::shared_ptr<tv::testing::FakeAnalyticsService> analytics = std::make_shared<tv::testing::FakeAnalyticsService>();
  ServicesReset _servicesReset;
  World _world;
  std::vector<std::string> events;
};

// Level numbers and scene names are one apart: level 0 is the tutorial, level 1 is "level0" and
// level 2 is "level1".
TEST_F(GameSettingsLevels, LoadUnloadsTheOldLevelThenLoadsHeldAndCallsTheStepsInOrder) {
  GameSettings& gs = Start();
  Load(gs, 1);
  RunLoad(gs);
  // The first load has no old level to unload. When the scene arrives the ads are already on and
  // the loading screen is still up; it is hidden only by the end of the sequence.
  EXPECT_EQ(events, (std::vector<std::string>{"held", "loaded level0, active level0 (ads on, loading shown)"}));
  EXPECT_EQ(Steps(), "ads on, loading hidden");
  EXPECT_EQ(FirstLevelEvents(), 0);
  events.clear();

  Load(gs, 2);
  RunLoad(gs);
  EXPECT_EQ(events, (std::vector<std::string>{"unloaded level0", "held",
                                              "loaded level1, active level1 (ads on, loading shown)"}));
  EXPECT_EQ(Steps(), "ads on, loading hidden");
  // The event belongs to level 2, not to the first scene that is loaded, so level 1 sent none
  // above.
  EXPECT_EQ(FirstLevelEvents(), 1);
  EXPECT_EQ(LoadedLevelScenes(), std::vector<std::string>{"level1"});
  EXPECT_EQ(gs.levelScene.name(), "level1");
  EXPECT_EQ(_world.sceneManager().GetActiveScene().name(), "level1");
  EXPECT_TRUE(_world.sceneManager().GetSceneByName("mainmenu").IsLoaded()) << "the menu stays loaded";
}

// An argument of -1 means the level in the save data; any other argument in the table is taken as
// the level itself.
struct LevelCase {
  const char* name;
  int currentLevel;
  int argument;
  const char* scene;
  bool firstLevelEvent;
  const char* logged;  // a line the load writes, or ""
};
// gtest finds this by the type of its argument and prints the name of the case instead of its raw
// bytes.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }


class LevelChoice : public GameSettingsLevels, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelChoice, LoadsTheSceneOfTheLevel) {
  const LevelCase& c = GetParam();
  GameSettings& gs = Start();
  gs.saveData.currentLevel = c.currentLevel;
  gs.LoadLevel(c.argument);
  RunLoad(gs);
  EXPECT_EQ(LoadedLevelScenes(), std::vector<std::string>{c.scene});
  EXPECT_EQ(FirstLevelEvents(), c.firstLevelEvent ? 1 : 0);
  if (*c.logged) {
    EXPECT_EQ(CountContaining(c.logged), 1);
  }
}

// The explicit level wins over the saved one: with 2 saved and 1 asked for, "level0" loads. A
// level past the end of the build list loads FutureLevels, and a negative saved level loads the
// tutorial, both with a warning.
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

// The mend changes the save data itself and not just the level loaded this time.
TEST_F(GameSettingsLevels, NegativeSavedLevelIsMendedInTheRecord) {
  GameSettings& gs = Start();
  gs.saveData.currentLevel = -3;
  gs.LoadLevel(-1);
  RunLoad(gs);
  EXPECT_EQ(gs.saveData.currentLevel, 0) << "so finishing the tutorial moves on to level 1";
}

// Saved level 3 leads to FutureLevels here, and reaching it with the first load of a run means the
// game was finished earlier. wasLevelLoaded is already true when LoadLevel returns, before any
// tick.
TEST_F(GameSettingsLevels, FinishedGameWhenTheFirstLoadIsFutureLevels) {
  GameSettings& gs = Start();
  gs.saveData.currentLevel = 3;
  EXPECT_FALSE(gs.wasLevelLoaded);
  gs.LoadLevel(-1);
  EXPECT_TRUE(gs.wasLevelLoaded) << "set when the load starts";
  RunLoad(gs);
  EXPECT_TRUE(gs.finishedGame);
}

// The player reaches FutureLevels from level 2: CompleteLevel raises the saved level to 3 and
// stores it. A level was loaded before in this run, so finishedGame stays false.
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
  // The file is that of the tutorial but the scene gets a menu name, so its content does not mark
  // it as a menu. It must become neither the level scene nor the active scene.
  const Result<SceneHandle> extra = _world.sceneManager().LoadSceneFileNow(
      TOVRIN_SOURCE_DIR "/tests/fixtures/scenes/core/tutorial.scene.json", "Overlay_MainMenu", -1);
  ASSERT_TRUE(extra.ok() && extra.value().IsLoaded());
  EXPECT_EQ(gs.levelScene.name(), "level0");
  EXPECT_EQ(_world.sceneManager().GetActiveScene().name(), "level0");
}

// The handle stops counting as loaded as soon as UnloadLevel returns, and one tick later the scene
// is gone. The next load must notice this and not ask for a second unload.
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
  EXPECT_EQ(events.front(), "held") << "nothing left to unload";
  EXPECT_EQ(CountContaining("scene is not loaded"), 0);
}

// While a load runs, further calls are dropped with a warning and not queued, so the level asked
// for first is the one that stays.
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

// Unlike a running load, a running unload does not make LoadLevel drop the call: level 2 loads
// once "level0" is gone. The loading screen is hidden throughout because LoadLevel is called
// directly, without the GUI step in Load.
TEST_F(GameSettingsLevels, ALoadWhileAnUnloadRunsWaitsForItAndIsNotLost) {
  GameSettings& gs = Start();
  gs.LoadLevel(1);
  RunLoad(gs);
  events.clear();
  gs.UnloadLevel();
  gs.LoadLevel(2);
  EXPECT_EQ(CountContaining("ignored"), 0);
  RunLoad(gs);
  EXPECT_EQ(events, (std::vector<std::string>{"unloaded level0", "held",
                                              "loaded level1, active level1 (ads on, loading hidden)"}));
  EXPECT_EQ(FirstLevelEvents(), 1);
  EXPECT_EQ(LoadedLevelScenes(), std::vector<std::string>{"level1"});
}

// `list` replaces the default build list, and `logged` is the fixed part of the expected line,
// since the reason that may follow it differs by case.
struct FailureCase {
  const char* name;
  std::vector<BuildListEntry> list;
  const char* logged;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }


class FailedLoad : public GameSettingsLevels, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedLoad, EndsTheSequenceAndHandsBackToTheMenu) {
  GameSettings& gs = Start(GetParam().list);
  gs.saveData.currentLevel = 1;
  Load(gs, -1);
  RunLoad(gs);
  EXPECT_EQ(CountContaining(GetParam().logged), 1);
  GameGUI* gui = GameGUI::Instance();
  // The failed load itself starts the way back, as the test makes no call to the GUI.
  EXPECT_TRUE(gui->goingToMenu()) << "the GUI takes the player back";
  // Gives the GUI up to 120 ticks, which is two seconds, to finish the way back.
  for (int i = 0; i < 120 && gui->goingToMenu(); ++i) _world.Tick(DT);
  EXPECT_FALSE(gui->goingToMenu());
  EXPECT_NE(Steps().find("loading hidden"), std::string::npos) << "the menu shows, not the loading screen";
  // An unload during a running load would be ignored with a warning, so the sequence must have
  // ended before the GUI unloads.
  EXPECT_EQ(CountContaining("ignored"), 0) << "the load has ended when the GUI unloads";
  EXPECT_EQ(gs.saveData.currentLevel, 1);
  EXPECT_TRUE(LoadedLevelScenes().empty());
  EXPECT_EQ(gs.levelLoadOperation(), nullptr);
}

// The first two lists fail on the file of the level, which is absent or refused by the loader. The
// third holds only the menu, so there is no FutureLevels to fall back on either.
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
