/*
 * Drives PlayerController through small fixture scenes, checking where the player is placed, which
 * controls are switched on, and which options reach the player's camera. The fixture owns a World,
 * loads a menu scene holding the controller and a level scene holding the body, and advances time
 * by hand in fixed frames. Tests on the plain fixture call Init themselves, or let a first
 * placement find the body, while the load-flow tests go through GameSettings and expect the
 * binding to happen on its own. Log lines are captured for each test, so a silent fallback can be
 * told from a reported one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "core/RegisterCore.h"
#include "gui/GameGUI.h"
#include "gui/RegisterGui.h"
#include "gui/UIAlpha.h"
#include "platform/base/Config.h"
#include "platform/base/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/RegisterGraphics.h"
#include "platform/ui/RectTransform.h"
#include "platform/input/Input.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/FirstPersonController.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/ui/RegisterUI.h"
#include "world/PlayerController.h"
#include "world/RegisterWorld.h"

using namespace tv;

namespace {

// Built from a compile-time source path, so the fixtures are found whatever directory the tests
// run from.
const std::string kScenes = std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/scenes/world";
constexpr float DT = 1.0f / 60.0f;

class PlayerTest : public ::testing::Test {
 protected:
  // The global configuration is loaded once per suite, before the first fixture is set up; a
  // failed load stops the suite here instead of failing later in each scene.
  static void SetUpTestSuite() { ASSERT_TRUE(Config::Global().LoadFile(Config::DefaultPath()).ok()); }

  void SetUp() override {
    RegisterUIComponents();
    RegisterGraphicsComponents();
    RegisterPhysicsComponents();
    RegisterCoreComponents();
    RegisterGuiComponents();
    RegisterWorldComponents();
    // Settings go to a store in memory, so a test neither reads nor overwrites preferences kept on
    // the machine. The factory has to be in place before a scene with GameSettings is loaded.
    GameSettings::SetStoreFactory([](const std::string&) { return std::make_unique<MemoryPreferencesStore>(); });
    Input::Reset();
    world.sceneManager().SetAssetsRoot(kScenes);
    // The order is the build index: the menu is 0, which the load-flow tests rely on when they
    // start the menu and look it up again.
    world.sceneManager().SetBuildList({{"mainmenu_player", "player_menu.scene.json"}, {"level_room", "level_room.scene.json"}});
    log::SetCapture(&logLines);
  }
  void TearDown() override {
    // The capture points at a member of this fixture, so it is taken away before that vector is
    // destroyed.
    log::SetCapture(nullptr);
    GameSettings::SetStoreFactory({});
    Input::Reset();
  }

  SceneHandle LoadFile(const std::string& file) {
    const Result<SceneHandle> scene = world.sceneManager().LoadSceneFileNow(kScenes + "/" + file, file, -1);
    EXPECT_TRUE(scene.ok()) << scene.error();
    // A failed load is recorded above and the test goes on with an empty handle, since this helper
    // returns a value and cannot use a fatal assertion.
    return scene.value_or(SceneHandle{});
  }
  // The menu (GameSettings, controls fade, PlayerController) and the level
  // room beside it, as a level load leaves them, without the binding.
  void LoadMenuAndLevel() {
    LoadFile("player_menu.scene.json");
    level = LoadFile("level_room.scene.json");
    world.SetActiveScene(level);
    Tick();
  }
  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Tick(DT);
  }
  GameObject& Named(const std::string& name) {
    GameObject* o = world.FindObject(name, true);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  FirstPersonController* Fpc() { return world.FindFirst<FirstPersonController>(true); }
  // Counts matching lines, not matches, over everything captured since SetUp, scene loading
  // included.
  int LinesContaining(const std::string& text) const {
    return int(std::count_if(logLines.begin(), logLines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }
  // A GUI owning the menu's on-screen controls, as the menu scene's GameGUI does.
  GameGUI& AddGui() {
    moveJoy = Named("MoveJoystick").GetComponent<MoveJoystick>();
    lookPad = Named("LookPad").GetComponent<LookPad>();
    GameGUI& gui = world.CreateObject("GUI").AddComponent<GameGUI>();
    gui.moveJoy = moveJoy;
    gui.lookPad = lookPad;
    return gui;
  }
  // Not the negation of ControlsHidden: with one control shown and the other hidden both return
  // false, so a half-done switch fails either check.
  bool ControlsShown() const { return moveJoy->gameObject().activeSelf() && lookPad->gameObject().activeSelf(); }
  bool ControlsHidden() const { return !moveJoy->gameObject().activeSelf() && !lookPad->gameObject().activeSelf(); }

  std::vector<std::string> logLines;
  World world;
  // Declared after world, so it is destroyed before the world it was installed on.
  std::unique_ptr<PhysicsSystem> physics = PhysicsSystem::Install(world);
  SceneHandle level;
  MoveJoystick* moveJoy = nullptr;
  LookPad* lookPad = nullptr;
};

// Compares the ground position and the heading in degrees. Height is left out, so a body that
// settles slightly on the floor still passes; a tilt does not, because the whole rotation is
// compared with a pure yaw.
void ExpectAt(const Transform& t, Vector3 position, float yaw, const char* what) {
  EXPECT_NEAR(t.position().x, position.x, 1e-3f) << what;
  EXPECT_NEAR(t.position().z, position.z, 1e-3f) << what;
  EXPECT_LT(Quaternion::Angle(t.rotation(), Quaternion::Euler(0, yaw, 0)), 0.05f) << what;
}

// --- placing at checkpoints -------------------------------------------------------

TEST_F(PlayerTest, SetPlayerPositionBeforeInitFindsTheControllerItself) {
  LoadFile("room.scene.json");
  Tick();
  PlayerController* pc = PlayerController::Instance();
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->PlayerTransform(), nullptr);
  FirstPersonController* fpc = Fpc();
  ASSERT_NE(fpc, nullptr);
  // The view is pitched by 20 degrees first, so the later check for a level view proves a reset
  // and not just an untouched camera.
  fpc->playerCamera()->transform().SetLocalEulerAngles({20, 0, 0});
  pc->SetPlayerPosition(&Named("AtTheDoor"));
  ASSERT_EQ(pc->controller.Get(), fpc);
  ASSERT_EQ(pc->PlayerTransform(), &fpc->transform());
  EXPECT_EQ(pc->M_Camera(), fpc->playerCamera());
  ExpectAt(fpc->transform(), {-3, 0, -3}, 45, "at the door");
  EXPECT_LT(Quaternion::Angle(fpc->playerCamera()->transform().localRotation(), Quaternion::Identity()), 1e-3f)
      << "the view looks straight ahead";
  // Several frames run because a look that keeps its own target angles would turn the body and
  // camera back to the old direction after the placement.
  Tick(10);
  ExpectAt(fpc->transform(), {-3, 0, -3}, 45, "the look does not swing back");
}

struct CheckpointCase {
  const char* name;
  // A null name becomes a null Ref in the list handed to the controller.
  std::vector<const char*> list;  // nullptr: a missing entry
  int index;
  const char* expected;           // a checkpoint, or nullptr for the start position
  const char* logged;             // text of the one log line, or nullptr
};

class Checkpoints : public PlayerTest, public ::testing::WithParamInterface<CheckpointCase> {};

TEST_P(Checkpoints, PutThePlayerAtTheCheckpointOrTheStart) {
  const CheckpointCase& c = GetParam();
  LoadMenuAndLevel();
  PlayerController* pc = PlayerController::Instance();
  ASSERT_NE(pc, nullptr);
  pc->Init();
  FirstPersonController* fpc = Fpc();
  ASSERT_NE(fpc, nullptr);
  const Vector3 start = fpc->transform().position();
  // Moves the body away from both the start and its heading, so a call that does nothing cannot
  // pass as a return to the start.
  fpc->Warp({1, 0, 1}, 120);
  Tick();
  std::vector<Ref<GameObject>> list;
  for (const char* name : c.list) list.push_back(name ? &Named(name) : nullptr);
  // An index inside a complete list picks that checkpoint. Index -1 quietly means the start, while
  // index 2 of a two-entry list, or 0 of an empty one, also gives the start but logs a line.
  pc->SetPlayerAtCheckpoint(list, c.index);
  if (c.expected) {
    const Transform& cp = Named(c.expected).transform();
    ExpectAt(fpc->transform(), cp.position(), cp.eulerAngles().y, c.name);
  } else {
    // The expected position is the one read after Init, before the warp; 10 degrees is the heading
    // the level's body begins with.
    ExpectAt(fpc->transform(), start, 10, c.name);
  }
  // Counting by the common prefix first makes an unexpected extra message fail too, not only a
  // missing one.
  EXPECT_EQ(LinesContaining("PlayerController:"), c.logged ? 1 : 0);
  if (c.logged) {
    EXPECT_EQ(LinesContaining(c.logged), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Checkpoints,
    ::testing::Values(CheckpointCase{"First", {"AtTheDoor", "AtThePillar"}, 0, "AtTheDoor", nullptr},
                      CheckpointCase{"Second", {"AtTheDoor", "AtThePillar"}, 1, "AtThePillar", nullptr},
                      CheckpointCase{"NegativeIsStart", {"AtTheDoor", "AtThePillar"}, -1, nullptr, nullptr},
                      CheckpointCase{"PastTheListIsStart", {"AtTheDoor", "AtThePillar"}, 2, nullptr, "past the level"},
                      CheckpointCase{"EmptyListIsStart", {}, 0, nullptr, "past the level"},
                      CheckpointCase{"MissingEntrySkipsTheList", {"AtTheDoor", nullptr}, 0, nullptr, "no object at 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- controls on and off ------------------------------------------------------------

struct ControlsCase {
  // Doubles as the test name suffix, so it must be unique and made of letters and digits.
  const char* name;
  // state and setCamera are the arguments of the call; levelLoaded is put on the GUI and
  // currentLevel in the save data, which together decide about the fade.
  bool state, setCamera, levelLoaded;
  int currentLevel;
  // With setCamera false the camera keeps its starting value, the opposite of state.
  // OnWithoutCamera therefore expects false and OffWithoutCamera expects true.
  bool fpcEnabled, cameraEnabled;
  // Expected only when switching on in a loaded level other than level 0.
  bool fadePlays;
};

class ControlsState : public PlayerTest, public ::testing::WithParamInterface<ControlsCase> {};

TEST_P(ControlsState, SwitchesControllerCameraGuiAndFade) {
  const ControlsCase& c = GetParam();
  LoadMenuAndLevel();
  PlayerController* pc = PlayerController::Instance();
  ASSERT_NE(pc, nullptr);
  pc->Init();
  AddGui().isLevelLoaded = c.levelLoaded;
  GameSettings::Instance()->saveData.currentLevel = c.currentLevel;
  FirstPersonController* fpc = Fpc();
  // Start from the opposite state, so every change shows.
  fpc->SetEnabled(!c.state);
  fpc->playerCamera()->SetEnabled(!c.state);
  moveJoy->gameObject().SetActive(!c.state);
  lookPad->gameObject().SetActive(!c.state);
  // Only a joystick that starts out shown is deflected, so the zero output checked below proves
  // that hiding it releases the stick.
  if (!c.state) moveJoy->SetDeflection({0, 1});
  pc->SetControlsState(c.state, c.setCamera);
  EXPECT_TRUE(c.state ? ControlsShown() : ControlsHidden());
  EXPECT_EQ(moveJoy->output(), (Vector2{0, 0})) << "a hidden joystick is let go";
  EXPECT_EQ(fpc->enabled(), c.fpcEnabled);
  EXPECT_EQ(fpc->playerCamera()->enabled(), c.cameraEnabled);
  UIAlpha* fade = Named("Controls").GetComponent<UIAlpha>();
  EXPECT_EQ(fade->isPlaying(), c.fadePlays);
  if (c.fadePlays) {
    // No frame has run since the call, so the timer must still hold the full delay.
    EXPECT_FLOAT_EQ(fade->delayTimer(), PlayerController::CONTROLS_FADE_DELAY);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlsState,
    ::testing::Values(ControlsCase{"OnWithCamera", true, true, true, 1, true, true, true},
                      ControlsCase{"OnWithoutCamera", true, false, true, 2, true, false, true},
                      ControlsCase{"OnInTheFirstLevelHasNoFade", true, true, true, 0, true, true, false},
                      ControlsCase{"OffWithCamera", false, true, true, 1, false, false, false},
                      ControlsCase{"OffWithoutCamera", false, false, true, 1, false, true, false},
                      ControlsCase{"OffOutsideALevel", false, true, false, 1, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The block is armed once and used up by the next switch-on. The sequence is on, arm, off, on, on:
// the off works and leaves the block armed, the first on is swallowed and clears it, and the
// second on takes effect.
TEST_F(PlayerTest, BlockSwallowsOneSwitchOnAndNeverASwitchOff) {
  LoadMenuAndLevel();
  PlayerController* pc = PlayerController::Instance();
  pc->Init();
  AddGui();
  FirstPersonController* fpc = Fpc();
  pc->SetControlsState(true, true);
  pc->SetBlockStateTrigger(true);
  pc->SetControlsState(false, true);
  EXPECT_TRUE(ControlsHidden()) << "switching off is never blocked";
  EXPECT_FALSE(fpc->enabled());
  EXPECT_TRUE(pc->blockStateTrigger());
  pc->SetControlsState(true, true);
  EXPECT_TRUE(ControlsHidden()) << "the first switch-on changes nothing";
  EXPECT_FALSE(fpc->enabled());
  EXPECT_FALSE(fpc->playerCamera()->enabled());
  EXPECT_FALSE(pc->blockStateTrigger());
  pc->SetControlsState(true, true);
  EXPECT_TRUE(ControlsShown());
  EXPECT_TRUE(fpc->enabled());
  EXPECT_TRUE(fpc->playerCamera()->enabled());
}

// --- binding and the requested state -----------------------------------------------------

struct RequestCase {
  const char* name;
  // What is asked for while there is no body; the next two fields are what the body must show once
  // Init has bound it.
  bool state, setCamera;
  bool fpcEnabled, cameraEnabled;
};

class RequestBeforeBinding : public PlayerTest, public ::testing::WithParamInterface<RequestCase> {};

// A request made with only the menu loaded must be remembered and applied to a body that arrives
// later. With setCamera false only the controller follows it, and the camera stays enabled as the
// level has it.
TEST_P(RequestBeforeBinding, InitAppliesTheLastRequestedState) {
  const RequestCase& c = GetParam();
  LoadFile("player_menu.scene.json");
  Tick();
  PlayerController* pc = PlayerController::Instance();
  ASSERT_NE(pc, nullptr);
  pc->SetControlsState(c.state, c.setCamera);  // no body bound yet
  level = LoadFile("level_room.scene.json");
  Tick();
  FirstPersonController* fpc = Fpc();
  // The level data leaves the controls in the opposite state.
  fpc->SetEnabled(!c.state);
  pc->Init();
  EXPECT_EQ(fpc->enabled(), c.fpcEnabled);
  EXPECT_EQ(fpc->playerCamera()->enabled(), c.cameraEnabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, RequestBeforeBinding,
                         ::testing::Values(RequestCase{"OffWithCamera", false, true, false, false},
                                           RequestCase{"OffWithoutCamera", false, false, false, true},
                                           RequestCase{"On", true, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both axes must read 0.5 although the saved option is 0.9. Setting x to 3 by hand shows that
// ReInitMouseLook writes the value again, and a placement must leave it at 0.5.
TEST_F(PlayerTest, SensitivityIsTheReInitValueWhateverTheOption) {
  LoadMenuAndLevel();
  GameSettings::Instance()->saveData.options.sensitivity = 0.9f;
  PlayerController* pc = PlayerController::Instance();
  pc->Init();
  FirstPersonController* fpc = Fpc();
  EXPECT_FLOAT_EQ(fpc->xSensitivity, 0.5f);
  EXPECT_FLOAT_EQ(fpc->ySensitivity, 0.5f);
  fpc->xSensitivity = 3;
  pc->ReInitMouseLook();
  EXPECT_FLOAT_EQ(fpc->xSensitivity, 0.5f);
  pc->SetPlayerPosition(&Named("AtThePillar"));
  EXPECT_FLOAT_EQ(fpc->xSensitivity, 0.5f);
  EXPECT_FLOAT_EQ(fpc->ySensitivity, 0.5f);
}

// With a body but no FirstPersonController the transform is still bound, the camera stays null,
// and both switches must run through without a crash or a log line.
TEST_F(PlayerTest, NoControllerLeavesTheBodyAndSkipsTheControllerSteps) {
  LoadFile("player_standin.scene.json");  // its body is a stand-in object
  Tick();
  PlayerController* pc = PlayerController::Instance();
  GameObject& stand = Named("StandIn");
  pc->Init();
  EXPECT_FALSE(pc->controller);
  EXPECT_EQ(pc->PlayerTransform(), &stand.transform());
  EXPECT_EQ(pc->M_Camera(), nullptr);
  pc->SetControlsState(false, true);
  pc->SetControlsState(true, true);
  // The prefix is searched without its colon here, so a message that only mentions the controller
  // counts as well.
  EXPECT_EQ(LinesContaining("PlayerController"), 0);
}

// --- the level load flow -------------------------------------------------------------------

class LoadFlow : public PlayerTest {
 protected:
  // Returns void because the fatal assertions inside need it. They leave only this helper, so
  // callers still check the controller they fetch afterwards.
  void StartMenu() {
    const Result<SceneHandle> menu = world.sceneManager().LoadSceneNow(0);
    ASSERT_TRUE(menu.ok()) << menu.error();
    Tick();
  }
  void LoadLevelAndWait() {
    GameSettings* gs = GameSettings::Instance();
    ASSERT_NE(gs, nullptr);
    gs->LoadLevel(0);
    // Loading spreads over frames, so the world is ticked until it is done, at most 30 frames or
    // half a second. The limit turns a load that never ends into a failure instead of a hang.
    for (int i = 0; i < 30 && gs->IsLoadingLevel(); ++i) Tick();
    ASSERT_FALSE(gs->IsLoadingLevel());
    Tick();
  }
};

// Covers two things across a reload: the controller must point at the new body and not the one
// destroyed with the old level, and the last requested state must carry over, off for the first
// load and on for the second.
TEST_F(LoadFlow, EveryLevelLoadBindsThePlayerToTheNewBody) {
  StartMenu();
  PlayerController* pc = PlayerController::Instance();
  ASSERT_NE(pc, nullptr);
  pc->SetControlsState(false, true);
  LoadLevelAndWait();
  FirstPersonController* first = Fpc();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pc->controller.Get(), first);
  EXPECT_FALSE(first->enabled()) << "the request made before the load is applied";
  pc->SetControlsState(true, true);
  LoadLevelAndWait();  // unloads the first level, loads it again
  FirstPersonController* second = Fpc();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(pc->controller.Get(), second);
  EXPECT_TRUE(second->enabled());
  // The same start pose as in the level data, so nothing of the first body's state leaks into the
  // second.
  ExpectAt(*pc->PlayerTransform(), {0, 0, -4}, 10, "the new level's body");
}

// The block is set while the level is the active scene. Together with the next test this pins down
// its lifetime: it belongs to the scene that was active when it was set.
TEST_F(LoadFlow, ALevelsBlockEndsWithTheLevel) {
  StartMenu();
  PlayerController* pc = PlayerController::Instance();
  LoadLevelAndWait();
  pc->SetBlockStateTrigger(true);
  GameSettings::Instance()->UnloadLevel();
  // Gives the unload a few frames to finish before the block is read.
  Tick(3);
  EXPECT_FALSE(pc->blockStateTrigger()) << "cleared with the level that set it";
  LoadLevelAndWait();
  pc->SetControlsState(true, true);
  EXPECT_TRUE(Fpc()->enabled()) << "the next level's first switch-on is not swallowed";
}

TEST_F(LoadFlow, ABlockSetInTheMenuOutlivesALevelUnload) {
  StartMenu();
  PlayerController* pc = PlayerController::Instance();
  LoadLevelAndWait();
  // Making the menu active before setting the block is the one difference that matters from the
  // test above, and it is why the block survives the unload.
  ASSERT_TRUE(world.SetActiveScene(world.sceneManager().GetSceneByBuildIndex(0)));
  pc->SetBlockStateTrigger(true);
  GameSettings::Instance()->UnloadLevel();
  Tick(3);
  EXPECT_TRUE(pc->blockStateTrigger());
}

}  // namespace

// --- comfort options ----------------------------------------------------------------

TEST_F(PlayerTest, ComfortOptionsReachThePlayerCameraAndLookOnly) {
  LoadMenuAndLevel();
  PlayerController* pc = PlayerController::Instance();
  GameSettings* settings = GameSettings::Instance();
  ASSERT_TRUE(pc && settings);
  // A second camera with its own field of view, to show that the option is applied to the bound
  // player camera and not to whatever camera exists.
  Camera& puzzleCamera = world.CreateObject("PuzzleCamera").AddComponent<Camera>();
  puzzleCamera.fieldOfView = 45.0f;
  pc->Init();
  Camera* camera = Fpc()->playerCamera();
  ASSERT_NE(camera, nullptr);
  // Read after Init but before an option is chosen, so it is the value a reset has to bring back.
  const float sceneFov = camera->fieldOfView;
  EXPECT_FALSE(Fpc()->invertLook);

  ComfortOptions options;
  options.fieldOfView = 84.0f;
  options.invertLook = true;
  settings->SetComfort(options);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 84.0f);
  EXPECT_TRUE(Fpc()->invertLook);
  EXPECT_FLOAT_EQ(puzzleCamera.fieldOfView, 45.0f) << "the puzzle camera is not changed";

  settings->SetComfort(ComfortOptions{});
  EXPECT_FLOAT_EQ(camera->fieldOfView, sceneFov) << "no option: the scene's field of view again";
  EXPECT_FALSE(Fpc()->invertLook);
}

// The reverse order of the test above: the option is chosen while nothing is bound, so Init has to
// fetch it instead of waiting for a change.
TEST_F(PlayerTest, ANewLevelBindGetsTheOptionsChosenBefore) {
  LoadMenuAndLevel();
  ComfortOptions options;
  options.fieldOfView = 55.0f;
  GameSettings::Instance()->SetComfort(options);
  PlayerController::Instance()->Init();
  EXPECT_FLOAT_EQ(Fpc()->playerCamera()->fieldOfView, 55.0f);
}

// Mirroring flips x about the screen's middle and leaves y alone. The pause button at anchor (1,
// 1) with offset (-60, -60) goes to anchor (0, 1) with offset (60, -60).
TEST_F(PlayerTest, LeftHandedMirrorsTheControlsAndTheCornerButtonsAtOnce) {
  LoadMenuAndLevel();
  GameGUI& gui = AddGui();
  auto& pause = RectTransform::Create("Pause", nullptr);
  pause.SetAnchorMin({1, 1});
  pause.SetAnchorMax({1, 1});
  pause.SetAnchoredPosition({-60, -60});
  gui.pauseButton = &pause.gameObject();
  Tick();
  auto& stick = dynamic_cast<RectTransform&>(moveJoy->transform());
  // Copies taken before the change, as stick is a live reference. The minimum and maximum swap
  // roles when mirrored: anchors 0.1 to 0.3 would become 0.7 to 0.9.
  const Vector2 stickMin = stick.anchorMin(), stickMax = stick.anchorMax(), stickAt = stick.anchoredPosition();
  ComfortOptions options;
  options.leftHanded = true;
  GameSettings::Instance()->SetComfort(options);
  EXPECT_TRUE(gui.leftHanded());
  EXPECT_FLOAT_EQ(stick.anchorMin().x, 1.0f - stickMax.x);
  EXPECT_FLOAT_EQ(stick.anchorMax().x, 1.0f - stickMin.x);
  EXPECT_FLOAT_EQ(stick.anchoredPosition().x, -stickAt.x);
  EXPECT_EQ(pause.anchorMin(), (Vector2{0, 1}));
  EXPECT_EQ(pause.anchoredPosition(), (Vector2{60, -60}));
  // If each call mirrored the current layout, this second one would move the button back to the
  // right.
  GameSettings::Instance()->SetComfort(options);
  EXPECT_EQ(pause.anchoredPosition(), (Vector2{60, -60})) << "the same option twice mirrors once";
  GameSettings::Instance()->SetComfort(ComfortOptions{});
  EXPECT_EQ(pause.anchorMin(), (Vector2{1, 1}));
  EXPECT_EQ(stick.anchoredPosition(), stickAt);
}
