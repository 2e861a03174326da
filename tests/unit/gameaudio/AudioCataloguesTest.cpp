/*
 * Checks which clips AudioMenu and AudioGame send to the audio device, and on which source. The
 * fixture puts settings and an AudioManager in the world; a test then fills a component's clip
 * fields, calls it and reads the recorded events back from the device. Play and OneShot events are
 * the evidence, in the order they were made. Menu clicks pass through the manager's effects
 * source, while AudioGame's scene FX act on the sources it finds or was given.
 */
#include <set>

#include "GameAudioTestUtil.h"
#include "audio/AudioGame.h"
#include "audio/AudioMenu.h"

namespace tv {
namespace {

using gameaudiotest::GameAudioTest;

class AudioCataloguesTest : public GameAudioTest {
 protected:
  void SetUp() override {
    GameAudioTest::SetUp();
    // The settings come before the manager, which subscribes to their change events when it goes
    // live.
    settings = &MakeSettings();
    manager = &MakeManager();
  }
  // Writing the saved volume tells nobody; the button call raises the event that listeners follow,
  // so both steps are needed in this order.
  void SoundOff() {
    settings->saveData.options.soundVolume = 0.0f;
    settings->OnSoundsButton();
  }
  // Clip names of every Play and OneShot recorded, in order.
  std::vector<std::string> Heard() const {
    std::vector<std::string> names;
    for (const AudioEvent& e : device->Events())
      if (e.kind == AudioEventKind::Play || e.kind == AudioEventKind::OneShot) names.push_back(e.clip);
    return names;
  }
  AudioGame& MakeGame() { return world.CreateObject("AudioGame").AddComponent<AudioGame>(); }

  GameSettings* settings = nullptr;
  AudioManager* manager = nullptr;
};

TEST_F(AudioCataloguesTest, MenuStartsItsMusicOnFirstActivationAndClicksThroughEffects) {
  GameObject& go = world.CreateObject("AudioMenu");
  // Kept inactive while the clips are filled in, so the first activation already finds its music.
  go.SetActive(false);
  AudioMenu& menu = go.AddComponent<AudioMenu>();
  menu.music = Clip("menu_music", 0.9f);
  menu.buttonTap = Clip("ui_tap");
  menu.buttonPause = Clip("ui_pause", 0.5f);
  go.SetActive(true);
  // Activation alone plays nothing; the music starts in the frame that follows.
  EXPECT_TRUE(Heard().empty());
  Frames(1);
  auto plays = device->EventsOf(AudioEventKind::Play);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "menu_music");
  EXPECT_EQ(plays[0].source, manager->musicSource->sourceId());

  menu.PlayDefaultClick();
  menu.PlayPauseClick();
  // The tap finds the effects source idle and becomes a Play. The pause click comes while the tap
  // still sounds, so it is laid over it as the one OneShot, at its own volume of 0.5.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"menu_music", "ui_tap", "ui_pause"}));
  auto shots = device->EventsOf(AudioEventKind::OneShot);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].source, manager->effectsSource->sourceId());
  EXPECT_FLOAT_EQ(shots[0].volumeScale, 0.5f);

  go.SetActive(false);
  go.SetActive(true);
  Frames(1);
  // The two Plays are menu_music and ui_tap; a restart of the music would make three.
  EXPECT_EQ(Count(AudioEventKind::Play), 2u) << "the music starts on the first activation only";
}

TEST_F(AudioCataloguesTest, MenuClicksFollowTheSoundOption) {
  AudioMenu& menu = world.CreateObject("AudioMenu").AddComponent<AudioMenu>();
  menu.buttonTap = Clip("ui_tap");
  SoundOff();
  menu.PlayDefaultClick();
  menu.PlayPauseClick();
  EXPECT_TRUE(Heard().empty());
}

struct FxCase {
  const char* name;
  bool playable;
  AudioEventKind kind;
};

// One body serves both directions: playable is passed to SceneFXUpdate, and kind is the only event
// the device may then record.
class SceneFx : public AudioCataloguesTest, public ::testing::WithParamInterface<FxCase> {};

TEST_P(SceneFx, PlaysOrStopsActiveFxSourcesThenTheListedOnes) {
  AudioGame& game = MakeGame();
  // The names show how sources are found: "FX" and "fx" both match, whatever the case. Wind has no
  // such part, and HiddenFx has it but is inactive, so neither may be touched.
  AudioSource& water = MakePlayingSource("WaterFX", Clip("water"));
  AudioSource& drip = MakePlayingSource("cave_fx_drip", Clip("drip"));
  AudioSource& wind = MakePlayingSource("Wind", Clip("wind"));
  AudioSource& hidden = MakePlayingSource("HiddenFx", Clip("wind"));
  hidden.gameObject().SetActive(false);
  AudioSource& listedA = MakePlayingSource("DoorA", Clip("door"));
  AudioSource& gone = MakePlayingSource("DoorGone", Clip("door"));
  AudioSource& listedB = MakePlayingSource("DoorB", Clip("door"));
  game.AddActiveSource(&listedA);
  game.AddActiveSource(&gone);
  // The second listedA and the null are not added, which leaves listedA, gone and listedB: 3
  // entries.
  game.AddActiveSource(&listedA);
  game.AddActiveSource(nullptr);
  game.AddActiveSource(&listedB);
  ASSERT_EQ(game.activeSources.size(), 3u);
  // The entry of the destroyed source stays in the list until SceneFXUpdate drops it, so the size
  // goes from 3 to 2 below.
  world.Destroy(gone.gameObject());
  Frames(1);
  // Setting up the playing sources recorded events of its own, which would spoil the list of
  // touched sources.
  device->ClearEvents();

  game.SceneFXUpdate(GetParam().playable);
  std::vector<AudioSourceId> touched;
  for (const AudioEvent& e : device->Events()) {
    EXPECT_EQ(e.kind, GetParam().kind);
    touched.push_back(e.source);
  }
  // Order matters here: the sources found by name come first, then the listed ones in the order
  // they were added.
  EXPECT_EQ(touched, (std::vector<AudioSourceId>{water.sourceId(), drip.sourceId(), listedA.sourceId(),
                                                 listedB.sourceId()}));
  EXPECT_EQ(game.activeSources.size(), 2u);
  EXPECT_TRUE(wind.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneFx,
                         ::testing::Values(FxCase{"Playable", true, AudioEventKind::Play},
                                           FxCase{"Silenced", false, AudioEventKind::Stop}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioCataloguesTest, RemovedSourceIsNoLongerFollowed) {
  AudioGame& game = MakeGame();
  AudioSource& door = MakePlayingSource("Door", Clip("door"));
  // "Door" does not match by name, so the list is the only way SceneFXUpdate could reach it.
  game.AddActiveSource(&door);
  game.RemoveActiveSource(&door);
  game.RemoveActiveSource(nullptr);
  device->ClearEvents();
  game.SceneFXUpdate(false);
  EXPECT_TRUE(device->Events().empty());
  EXPECT_TRUE(game.activeSources.empty());
}

TEST_F(AudioCataloguesTest, CreationAppliesTheSoundOptionToFxSources) {
  AudioSource& water = MakePlayingSource("WaterFX", Clip("water"));
  // The sound goes off before AudioGame exists, and no update is called afterwards, so the single
  // Stop must come from its creation.
  SoundOff();
  AudioGame& game = MakeGame();
  EXPECT_FALSE(game.IsSoundsPlayable());
  EXPECT_FALSE(water.isPlaying());
  EXPECT_EQ(Count(AudioEventKind::Stop), 1u);
}

// links is the number of calls made in a row, and endIndex is where the caller's index stands
// after the last of them.
struct TurnCase {
  const char* name;
  int clips;
  int startIndex;
  int links;
  std::vector<std::string> heard;
  int endIndex;
};

class LineSounds : public AudioCataloguesTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(LineSounds, AreTakenInTurnAndWrapAroundTheList) {
  const TurnCase& c = GetParam();
  AudioGame& game = MakeGame();
  for (int i = 0; i < c.clips; ++i) game.puzzleLineComplete.push_back(Clip("line" + std::to_string(i), 1.0f, 0.2));
  int index = c.startIndex;
  // The index is passed by reference and moved on by each call, so the turn is kept by the caller.
  // The result is true only when there was a clip to play.
  for (int i = 0; i < c.links; ++i) EXPECT_EQ(game.PlayLineComplete(index), c.clips > 0);
  EXPECT_EQ(Heard(), c.heard);
  EXPECT_EQ(index, c.endIndex);
}

// An index out of range is wrapped before use. With three clips, 5 becomes 2: line2 plays, the
// index goes on to 0, line0 plays and 1 is left. A start of -1 also wraps to 2 and gives the same
// result.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineSounds,
    ::testing::Values(TurnCase{"TwoClipsThreeLinks", 2, 0, 3, {"line0", "line1", "line0"}, 1},
                      TurnCase{"OneClip", 1, 0, 3, {"line0", "line0", "line0"}, 0},
                      TurnCase{"EmptyListPlaysNothing", 0, 0, 2, {}, 0},
                      TurnCase{"IndexPastTheEnd", 3, 5, 2, {"line2", "line0"}, 1},
                      TurnCase{"NegativeIndex", 3, -1, 2, {"line2", "line0"}, 1},
                      TurnCase{"WholeRound", 3, 0, 4, {"line0", "line1", "line2", "line0"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioCataloguesTest, InTurnIsNullForAnEmptyList) {
  // An empty list has no length to wrap by, so it is a case of its own: no entry, and an index
  // back at 0.
  EXPECT_EQ(AudioGame::InTurn({}, 0), nullptr);
  EXPECT_EQ(AudioGame::InTurn({}, 7), nullptr);
  EXPECT_EQ(AudioGame::NextInTurn({}, 7), 0);
}

TEST_F(AudioCataloguesTest, TovrinCompletedPicksAnEntryOfTheListAtRandom) {
  AudioGame& game = MakeGame();
  EXPECT_FALSE(game.PlayTovrinCompleted());
  EXPECT_TRUE(Heard().empty());
  for (const char* name : {"done1", "done2", "done3"}) game.tovrinCompleted.push_back(Clip(name, 1.0f, 0.1));
  // Thirty picks from three clips make the last check practically certain: with even odds, the
  // chance that they all match is about 1 in 70 million million.
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(game.PlayTovrinCompleted());
  const std::vector<std::string> heard = Heard();
  EXPECT_EQ(heard.size(), 30u);
  const std::set<std::string> distinct(heard.begin(), heard.end());
  for (const std::string& name : distinct) EXPECT_TRUE(name == "done1" || name == "done2" || name == "done3") << name;
  EXPECT_GT(distinct.size(), 1u);
}

}  // namespace
}  // namespace tv
