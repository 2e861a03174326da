// The shipped end screen with one of its references missing from the scene
// data: arrived at from the shipped menu scene the way the game loads it,
// the gap is named in one line and the rest of the screen and the way back
// to the menu still work.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "LevelTestUtil.h"
#include "gui/GoToMenuDelayed.h"

using namespace tv;
using namespace tv::leveltest;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct EndScreenGap {
  const char* name;
  const char* field;  // of GoToMenuDelayed, erased from the scene data
  const char* line;
};

// Erases `field` from every GoToMenuDelayed of the objects below `node`; the count erased.
int EraseFlowField(json& node, const std::string& field) {
  int erased = 0;
  if (node.is_object()) {
    if (node.value("type", "") == "GoToMenuDelayed") erased += static_cast<int>(node.erase(field));
    for (auto& [key, value] : node.items()) erased += EraseFlowField(value, field);
  } else if (node.is_array()) {
    for (json& value : node) erased += EraseFlowField(value, field);
  }
  return erased;
}

class EndScreenData : public LevelTest, public ::testing::WithParamInterface<EndScreenGap> {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    std::ifstream in(std::string(TOVRIN_SOURCE_DIR) + "/assets/scenes/FutureLevels.scene.json");
    json scene = json::parse(in);
    ASSERT_EQ(EraseFlowField(scene, GetParam().field), 1);
    _scene = fs::temp_directory_path() / ("tovrin-end-" + std::to_string(::getpid()) + "-" + GetParam().name + ".json");
    std::ofstream(_scene) << scene.dump(1);
    world.sceneManager().SetBuildList({{"mainmenu", "scenes/mainmenu.scene.json"}, {"FutureLevels", _scene.string()}});
  }
  void TearDown() override {
    LevelTest::TearDown();
    fs::remove(_scene);
  }
  bool Loaded(const std::string& scene) { return world.sceneManager().GetSceneByName(scene).IsLoaded(); }
  bool WithinSeconds(float seconds, const std::function<bool()>& done) {
    for (int i = 0; i < static_cast<int>(seconds / DT) && !done(); ++i) Tick();
    return done();
  }

  fs::path _scene;
};

TEST_P(EndScreenData, TheGapIsNamedOnceAndTheWayBackToTheMenuStillWorks) {
  const std::string field = GetParam().field;
  ASSERT_TRUE(world.sceneManager().LoadSceneNow(0).ok());
  Settings()->saveData.firstStart = false;
  Settings()->finishedGame = true;  // arriving again: the reset text shows
  Seconds(0.5f);
  Settings()->LoadLevel(0);
  ASSERT_TRUE(WithinSeconds(5.0f, [&] { return Loaded("FutureLevels") && !Settings()->IsLoadingLevel(); }));
  Seconds(0.5f);
  GoToMenuDelayed* flow = world.FindFirst<GoToMenuDelayed>(true);
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(LinesContaining(GetParam().line), 1);
  EXPECT_EQ(LinesContaining("GoToMenuDelayed:"), 1) << "only the gap is reported";

  GameObject* resetText = Object("EndScreen/ResetText");
  ASSERT_NE(resetText, nullptr);
  if (field != "_resetText") {
    EXPECT_TRUE(resetText->activeSelf()) << "arriving again shows how to start over";
  }
  Button* button = Find<Button>("EndScreen/MenuButton");
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->interactable);
  Seconds(GoToMenuDelayed::MENU_DELAY);
  EXPECT_FLOAT_EQ(flow->_timer, GoToMenuDelayed::MENU_DELAY);
  EXPECT_EQ(button->interactable, field != "_menuButton");

  // What the button's tap calls (a screen without its button reference is
  // still left this way by anything else bound to it).
  flow->GoToMenu();
  EXPECT_FALSE(button->interactable);
  EXPECT_TRUE(WithinSeconds(6.0f, [&] { return !Loaded("FutureLevels"); }));
  EXPECT_TRUE(WithinSeconds(4.0f, [&] { return Object("Canvas/Menu")->activeSelf(); }));
  EXPECT_FALSE(Gui()->isInGame);
  EXPECT_EQ(LinesContaining("] error: "), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, EndScreenData,
    ::testing::Values(EndScreenGap{"ResetText", "_resetText", "_resetText is unset"},
                      EndScreenGap{"MenuButton", "_menuButton", "_menuButton is unset"},
                      EndScreenGap{"Fade", "_fade", "_fade is unset"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
