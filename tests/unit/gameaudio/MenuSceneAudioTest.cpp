/*
 * Checks the audio part of the shipped main menu scene against the null audio device. The fixture
 * cuts three audio objects out of the scene JSON, writes them to a temporary scene file and loads
 * that beside a GameSettings, so the tests see the values the real scene data gives. One test
 * follows the music through its first frames. The other two walk the clips gathered by EveryItem,
 * first by path and then by the files the build generates.
 */
#include <fstream>
#include <set>

#include "GameAudioTestUtil.h"
#include "audio/AudioGame.h"
#include "audio/AudioMenu.h"
#include "platform/engine/AssetRef.h"
#include "platform/engine/SceneManager.h"

namespace tv {
namespace {

using gameaudiotest::GameAudioTest;
namespace fs = std::filesystem;

// The menu scene's audio objects, loaded on their own beside a GameSettings.
class MenuSceneAudioTest : public GameAudioTest {
 protected:
  static constexpr const char* AUDIO_OBJECTS[] = {"AudioManager", "AudioMenu", "AudioGame"};

  void SetUp() override {
    GameAudioTest::SetUp();
    MakeSettings();
    world.sceneManager().SetAssetsRoot(std::string(TOVRIN_SOURCE_DIR) + "/assets");
    Audio::SetGeneratedRoot(generated);
    std::ifstream in(std::string(TOVRIN_SOURCE_DIR) + "/assets/scenes/mainmenu.scene.json");
    // With exceptions off, a missing or malformed file gives a discarded value, which the
    // is_object check then rejects.
    const json menu = json::parse(in, nullptr, false);
    ASSERT_TRUE(menu.is_object());
    json objects = json::array();
    for (const json& o : menu["objects"])
      for (const char* name : AUDIO_OBJECTS)
        if (o.value("name", "") == name) objects.push_back(o);
    // A renamed or removed object shows up here as a wrong count, not later as a null instance.
    ASSERT_EQ(objects.size(), std::size(AUDIO_OBJECTS));
    const auto file = dir.path / "menu_audio.scene.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // loader opens it.
    std::ofstream(file) << json{{"objects", objects}}.dump();
    const Result<SceneHandle> loaded = world.sceneManager().LoadSceneFileNow(file.string(), "menu_audio", -1);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    ASSERT_TRUE(loaded.value().IsLoaded());
  }
  void TearDown() override {
    Audio::SetGeneratedRoot("");
    GameAudioTest::TearDown();
  }

  // The pointers refer to fields inside the live components, so they hold only while the scene
  // stays loaded. If either instance is missing the list is empty, which the count check in the
  // catalogue test reports.
  std::vector<const AudioItem*> EveryItem() const {
    std::vector<const AudioItem*> items;
    const AudioMenu* menu = AudioMenu::Instance();
    const AudioGame* game = AudioGame::Instance();
    if (!menu || !game) return items;
    for (const AudioItem* i : {&menu->music, &menu->buttonTap, &menu->buttonPause}) items.push_back(i);
    for (const AudioItem* i :
         {&game->puzzleCompleteBad, &game->puzzleCompleteSuccess, &game->puzzleEnter, &game->puzzleExit,
          &game->puzzleSlotClick, &game->puzzleBoxOpen, &game->puzzleBoxOrnament, &game->doorUnlock,
          &game->doorOpen, &game->stoneTrigger1, &game->stoneTrigger2, &game->tovrinUnlock,
          &game->tovrinUnlockDebris, &game->gateOpen})
      items.push_back(i);
    for (const AudioItem& i : game->puzzleLineComplete) items.push_back(&i);
    for (const AudioItem& i : game->tovrinCompleted) items.push_back(&i);
    return items;
  }

  const std::string generated = std::string(TOVRIN_BINARY_DIR) + "/assets/generated";
};

TEST_F(MenuSceneAudioTest, MenuMusicStartsSilentOnTheMusicSourceAndFadesIn) {
  AudioManager* manager = AudioManager::Instance();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(manager->musicSource.Get(), nullptr);
  ASSERT_NE(manager->effectsSource.Get(), nullptr);
  EXPECT_NE(manager->musicSource.Get(), manager->effectsSource.Get());
  EXPECT_FLOAT_EQ(manager->musicSource->volume(), 0.0f);
  Frames(1);
  auto plays = device->EventsOf(AudioEventKind::Play);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "menu_music");
  EXPECT_TRUE(plays[0].loop);
  // With the frame above this makes 41 frames of 1/60 s, so the fade must be finished within about
  // 0.68 s.
  Frames(40);
  EXPECT_FLOAT_EQ(manager->musicSource->volume(), 1.0f);
}

TEST_F(MenuSceneAudioTest, EveryCatalogueEntryNamesItsOwnGeneratedSound) {
  const std::vector<const AudioItem*> items = EveryItem();
  // Three menu items, fourteen single game items, then the two lists, which together must add
  // eleven.
  ASSERT_EQ(items.size(), 3u + 14u + 8u + 3u);
  std::set<std::string> paths;
  for (const AudioItem* item : items) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(item->clip.path().rfind(Audio::GENERATED_PREFIX, 0), 0u) << item->clip.path();
    EXPECT_GT(item->volumeScale, 0.0f);
    paths.insert(item->clip.path());
  }
  EXPECT_EQ(paths.size(), items.size()) << "two entries share a file";
}

TEST_F(MenuSceneAudioTest, EveryCatalogueFileIsWrittenByTheBuild) {
  if (!fs::exists(generated + "/manifest.txt")) GTEST_SKIP() << "generated assets not built in " << generated;
  for (const AudioItem* item : EveryItem()) {
    const std::string file = Audio::ResolveGenerated(ResolveAssetPath(item->clip.path()));
    EXPECT_TRUE(fs::exists(file)) << file;
    auto clip = item->clip.Get();
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->empty()) << item->clip.path();
  }
}

}  // namespace
}  // namespace tv
