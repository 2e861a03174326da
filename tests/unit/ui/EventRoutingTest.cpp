// Pointer-event routing over the fixture routing.scene.json (screen 1280x720,
// reference 1280x720, so reference units are pixels; the canvas centre is
// (640, 360)). Element rects in screen pixels:
//   Panel 340..940 x 160..560 (handles everything)
//     Button 390..590 x 310..410 with its text Label over it
//     Overlap 490..590 x 310..410 (later sibling: on top of the button)
//     Locked/LockedButton 690..890 x 200..280 (group not interactable)
//   Ghost 990..1190 x 560..660 (raycastTarget off)
//   DragArea 140..1140 x 60..160 (drag handler) with DragButton 590..690 x 70..150
//   PassThrough/Veil over the whole screen in a group that does not block.
#include <gtest/gtest.h>

#include <algorithm>

#include "UITestUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"

namespace tv::test {
namespace {

// One touch event to inject. With endFrame false the next step falls into the same frame, as for
// two fingers landing together or a tap shorter than a frame.
struct Step {
  std::int64_t id;
  TouchPhase phase;
  float x, y;
  bool endFrame = true;  // tick after this step
};

// The journal is the complete expected sequence: it is compared for equality, so a surplus or
// reordered event fails the case as well.
struct RoutingCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> journal;
};

constexpr auto B = TouchPhase::Began;
constexpr auto M = TouchPhase::Moved;
constexpr auto E = TouchPhase::Ended;
constexpr auto C = TouchPhase::Canceled;

// An entry gives the handler and the event, after Down the object that was hit, and a #id for
// pointers other than 0. A drag starts past 10 reference pixels: from 640 a move to 645 is 5 and
// still clicks, while 660 is 20 and drags. Each event bubbles by itself, so one press can send
// Down to one object and Click or Drag to a parent.
const std::vector<RoutingCase> kRouting = {
    {"PressReleaseOnButtonTextGoesToTheButton",
     {{0, B, 450, 360}, {0, E, 450, 360}},
     {"Btn.Enter", "Btn.Down<Label>", "Btn.Up", "Btn.Click", "Btn.Exit"}},
    {"ReleasedElsewhereUpGoesToOriginatorAndNoClick",
     {{0, B, 450, 360}, {0, M, 800, 360}, {0, E, 800, 360}},
     {"Btn.Enter", "Btn.Down<Label>", "Btn.Exit", "Panel.Enter", "Panel.BeginDrag", "Panel.Drag", "Btn.Up",
      "Panel.EndDrag", "Panel.Exit"}},
    {"LaterSiblingIsOnTopAndClickBubblesToParent",
     {{0, B, 550, 360}, {0, E, 550, 360}},
     {"Panel.Enter", "Overlap.Down<Overlap>", "Overlap.Up", "Panel.Click", "Panel.Exit"}},
    {"RaycastTargetOffIsInvisibleToPointers", {{0, B, 1090, 610}, {0, E, 1090, 610}}, {}},
    {"GroupWithoutRaycastBlockingLetsPressesThrough", {{0, B, 50, 50}, {0, E, 50, 50}}, {}},
    {"DragBubblesPastTheButtonToItsHandler",
     {{0, B, 640, 110}, {0, M, 660, 110}, {0, M, 700, 110}, {0, E, 700, 110}},
     {"DragBtn.Down<DragButton>", "DragArea.BeginDrag", "DragArea.Drag", "DragArea.Drag", "DragBtn.Up",
      "DragArea.EndDrag"}},
    {"MoveBelowThresholdStillClicks",
     {{0, B, 640, 110}, {0, M, 645, 110}, {0, E, 645, 110}},
     {"DragBtn.Down<DragButton>", "DragBtn.Up", "DragBtn.Click"}},
    {"ReleaseFrameMovementSendsItsDragFirst",
     {{0, B, 640, 110}, {0, M, 700, 110}, {0, E, 760, 110}},
     {"DragBtn.Down<DragButton>", "DragArea.BeginDrag", "DragArea.Drag", "DragArea.Drag", "DragBtn.Up",
      "DragArea.EndDrag"}},
    {"NonInteractableGroupStillTakesThePointer",
     {{0, B, 790, 240}, {0, E, 790, 240}},
     {"Locked.Down<LockedButton>", "Locked.Up", "Locked.Click"}},
    {"CancelledTouchGetsUpAndExitButNoClick",
     {{0, B, 450, 360}, {0, C, 450, 360}},
     {"Btn.Enter", "Btn.Down<Label>", "Btn.Up", "Btn.Exit"}},
    {"TwoFingersAtOnceKeepTheirOwnPointerIds",
     {{1, B, 450, 360, false}, {2, B, 550, 360}, {1, E, 450, 360}, {2, E, 550, 360}},
     {"Btn.Enter#1", "Btn.Down<Label>#1", "Panel.Enter#2", "Overlap.Down<Overlap>#2", "Btn.Up#1", "Btn.Click#1",
      "Btn.Exit#1", "Overlap.Up#2", "Panel.Click#2", "Panel.Exit#2"}},
    {"DownAndUpBetweenTwoFramesStillPressAndRelease",
     {{0, B, 450, 360, false}, {0, E, 450, 360}, {0, M, 0, 0}},
     {"Btn.Enter", "Btn.Down<Label>", "Btn.Up", "Btn.Click", "Btn.Exit"}},
};

class EventRouting : public UIFixture, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(EventRouting, JournalMatches) {
  Load("routing.scene.json");
  Frame();
  // Drops whatever the load and the first frame journaled, so that the comparison starts with the
  // first step.
  UIJournal().clear();
  for (const Step& s : GetParam().steps) {
    // A Moved step at (0, 0) injects nothing and only lets a frame pass, as in the last row. A
    // real move to the origin therefore cannot be written in the table.
    if (s.phase != M || s.x != 0 || s.y != 0) Touch(s.id, s.phase, s.x, s.y);
    if (s.endFrame) Frame();
  }
  // One more frame, so that an event sent late would show up in the journal.
  Frame();
  EXPECT_EQ(UIJournal(), GetParam().journal);
}

INSTANTIATE_TEST_SUITE_P(Table, EventRouting, ::testing::ValuesIn(kRouting),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIFixture, ButtonClickRunsOnlyWhenInteractable) {
  Load("routing.scene.json");
  int clicks = 0, lockedClicks = 0;
  Get<Button>("Canvas/Panel/Button")->onClick.AddListener([&] { ++clicks; });
  Get<Button>("Canvas/Panel/Locked/LockedButton")->onClick.AddListener([&] { ++lockedClicks; });
  // The first point is on the free button, the second on the one in the locked group. The routing
  // table shows that the locked object still receives its click event; here its onClick must not
  // run.
  for (auto [x, y] : {std::pair{450.f, 360.f}, std::pair{790.f, 240.f}}) {
    Touch(0, B, x, y);
    Frame();
    Touch(0, E, x, y);
    Frame();
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(lockedClicks, 0);
  // Switches off the button itself rather than its group; the tap that follows must leave the
  // count at 1.
  Get<Button>("Canvas/Panel/Button")->interactable = false;
  Touch(0, B, 450, 360);
  Frame();
  Touch(0, E, 450, 360);
  Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIFixture, EventsCarryPositionsAndDeltasThatAddUp) {
  Load("routing.scene.json");
  UIProbe* area = Get<UIProbe>("Canvas/DragArea");
  Touch(3, B, 640, 110);
  Frame();
  Touch(3, M, 655, 112);
  Frame();
  Touch(3, M, 700, 120);
  Frame();
  Touch(3, E, 700, 120);
  Frame();
  // The move to 655 is 15 px, past the threshold, and yields both the begin and the first drag.
  // The release is where the last move ended, so it adds no third drag.
  ASSERT_EQ(area->received.size(), 4u);  // begin, drag, drag, end
  Vector2 sum{};
  for (const auto& e : area->received) {
    EXPECT_EQ(e.pointerId, 3);
    // The press landed on DragButton, and that stays the pressed object although DragArea handles
    // the events.
    EXPECT_EQ(e.pressedObject.Get(), Find("Canvas/DragArea/DragButton"));
    if (e.kind == PointerEventKind::Drag) sum = sum + e.delta;
  }
  // The first delta counts from the press position, not from where the threshold was crossed: 15 +
  // 45 = 60 in x and 2 + 8 = 10 in y.
  EXPECT_FLOAT_EQ(sum.x, 60);
  EXPECT_FLOAT_EQ(sum.y, 10);
  EXPECT_FLOAT_EQ(area->received[1].position.x, 655);
  EXPECT_FLOAT_EQ(area->received[1].pressPosition.x, 640);
  // At x = 700 the pointer has passed the button's right edge at 690, so the object under it is
  // now the area, while the pressed object is unchanged.
  EXPECT_EQ(area->received[2].objectUnderPointer.Get(), Find("Canvas/DragArea"));
}

TEST_F(UIFixture, DragThresholdScalesWithTheCanvas) {
  Input::SetScreenSize(2560, 1440);  // scale 2: 10 reference px = 20 screen px
  Load("routing.scene.json");
  Touch(0, B, 1280, 220);
  Frame();
  // 15 screen pixels are 7.5 reference pixels at scale 2, below the threshold of 10, so nothing is
  // sent.
  Touch(0, M, 1295, 220);
  Frame();
  EXPECT_EQ(Get<UIProbe>("Canvas/DragArea")->received.size(), 0u);
  // 21 screen pixels from the press are 10.5 reference pixels, which brings the begin and the
  // first drag together.
  Touch(0, M, 1301, 220);
  Frame();
  EXPECT_EQ(Get<UIProbe>("Canvas/DragArea")->received.size(), 2u);
}

struct OverCase {
  float x, y;
  bool over;
};

class PointerOverUI : public UIFixture, public ::testing::WithParamInterface<OverCase> {};

TEST_P(PointerOverUI, AnswersPerPointer) {
  Load("routing.scene.json");
  Touch(7, B, GetParam().x, GetParam().y);
  Frame();
  EXPECT_EQ(ui->events().IsPointerOverUI(7), GetParam().over);
  // Pointer 8 never touched the screen; an unknown id answers false and does not borrow the state
  // of pointer 7.
  EXPECT_FALSE(ui->events().IsPointerOverUI(8));
  Touch(7, E, GetParam().x, GetParam().y);
  Frame();
  // A second frame passes after the one that handles the release, and by then the lifted finger
  // must no longer count as over the UI.
  Frame();
  EXPECT_FALSE(ui->events().IsPointerOverUI(7));
}

// The false rows hit Ghost, which is no raycast target, and a spot with only the non-blocking
// veil. The locked button at (790, 240) gives true: not being interactable does not make it
// transparent to pointers.
INSTANTIATE_TEST_SUITE_P(Table, PointerOverUI,
                         ::testing::Values(OverCase{450, 360, true}, OverCase{1090, 610, false},
                                           OverCase{50, 50, false}, OverCase{790, 240, true},
                                           OverCase{200, 110, true}));

TEST_F(UIFixture, HandlersAddedAtRunTimeTakePartInBubbling) {
  Load("routing.scene.json");
  // Overlap only handles down/up; a click listener added now takes the click
  // from the Panel.
  auto& trigger = Find("Canvas/Panel/Overlap")->AddComponent<EventTrigger>();
  int clicks = 0;
  trigger.AddListener(PointerEventKind::Click, [&](const PointerEventData&) { ++clicks; });
  Touch(0, B, 550, 360);
  Frame();
  Touch(0, E, 550, 360);
  Frame();
  EXPECT_EQ(clicks, 1);
  for (const auto& line : UIJournal()) EXPECT_NE(line, "Panel.Click");
}

TEST_F(UIFixture, MouseIsPointerMinusOneAndHoversWithoutExitOnRelease) {
  Load("routing.scene.json");
  Input::InjectMouseMove(Vector2{450, 360});
  Frame();
  Input::InjectMouseButton(1, true, Vector2{450, 360});
  Frame();
  Input::InjectMouseButton(1, false, Vector2{450, 360});
  Frame();
  // Enter comes from the hover before the press. Unlike a touch, the released mouse is still over
  // the button, so no Exit follows the click.
  EXPECT_EQ(UIJournal(), (std::vector<std::string>{"Btn.Enter#-1", "Btn.Down<Label>#-1", "Btn.Up#-1", "Btn.Click#-1"}));
  EXPECT_TRUE(ui->events().IsPointerOverUI(Input::MOUSE_POINTER_ID));
  // Only the non-blocking veil lies at (50, 50), so moving there leaves the button and sends the
  // missing Exit.
  Input::InjectMouseMove(Vector2{50, 50});
  Frame();
  EXPECT_EQ(UIJournal().back(), "Btn.Exit#-1");
}

// The two flags are separate switches, the camera's own state and its component's; the table
// expects either one being off to stop all hits.
struct CameraCase {
  const char* name;
  bool cameraOn;
  bool componentEnabled;
  std::vector<std::string> journal;
};

class WorldCanvasHits : public UIFixture, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(WorldCanvasHits, ThroughTheEventCamera) {
  Load("world.scene.json");
  auto* cam = Get<TestCamera>("Cam");
  cam->on = GetParam().cameraOn;
  cam->SetEnabled(GetParam().componentEnabled);
  // The canvas centre is straight ahead of the camera: the screen centre.
  Touch(0, B, 640, 360);
  Frame();
  Touch(0, E, 640, 360);
  Frame();
  // Off the 2x1 target (at 5 m a 60 degree view is ~5.8 m tall): nothing.
  Touch(0, B, 640, 700);
  Frame();
  Touch(0, E, 640, 700);
  Frame();
  // The second tap must add nothing in any row. 5.8 m over 720 px is about 125 px per metre, so
  // 340 px off centre is some 2.7 m, well outside the target.
  EXPECT_EQ(UIJournal(), GetParam().journal);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WorldCanvasHits,
    ::testing::Values(CameraCase{"Enabled", true, true, {"Target.Down<Target>", "Target.Up", "Target.Click"}},
                      CameraCase{"CameraOff", false, true, {}}, CameraCase{"ComponentDisabled", true, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIFixture, WorldCanvasScreenPointRoundTrips) {
  Load("world.scene.json");
  Frame();
  const Transform& target = Find("WorldCanvas/Target")->transform();
  Vector2 screen, local;
  ASSERT_TRUE(ui->events().LocalToScreenPoint(target, Vector2{0.5f, 0.25f}, screen));
  ASSERT_TRUE(ui->events().ScreenPointToLocal(target, screen, local));
  EXPECT_NEAR(local.x, 0.5f, 1e-3f);
  EXPECT_NEAR(local.y, 0.25f, 1e-3f);
  // The local point lies right of and above the centre, so its screen point must too. The round
  // trip alone would not notice an axis mirrored in both conversions.
  EXPECT_GT(screen.x, 640);
  EXPECT_GT(screen.y, 360);
}

TEST_F(UIFixture, MissingReferenceFailsTheSceneLoad) {
  const Result<SceneHandle> loaded = world.sceneManager().LoadSceneFileNow(kUIFixtures + "/missing_ref.scene.json", "bad", -1);
  ASSERT_FALSE(loaded.ok());
  // The message has to name the handle that could not be resolved, so that the scene's author can
  // find it.
  EXPECT_NE(loaded.error().find("NoSuchHandle"), std::string::npos) << loaded.error();
  // A failed load must leave none of its objects in the world.
  EXPECT_EQ(world.FindObject("Canvas", true), nullptr);
}

// One object that takes both taps and drags gets the click after its drag
// (pointer-up on the pressed object); the click's drag flag tells them apart.
TEST_F(UIFixture, ClickAfterADragOnTheSameObjectCarriesTheDragFlag) {
  Load("routing.scene.json");
  UIProbe* panel = Get<UIProbe>("Canvas/Panel");
  // Reads everything the panel has received so far, so the list grows over the test: one flag
  // after the tap, two after the drag.
  auto clicks = [&] {
    std::vector<bool> flags;
    for (const auto& e : panel->received)
      if (e.kind == PointerEventKind::Click) flags.push_back(e.dragging);
    return flags;
  };
  Touch(0, B, 400, 200);  // the panel itself, away from its children
  Frame();
  Touch(0, E, 400, 200);
  Frame();
  EXPECT_EQ(clicks(), (std::vector<bool>{false})) << "a tap";
  Touch(0, B, 400, 200);
  Frame();
  Touch(0, M, 500, 200);
  Frame();
  Touch(0, E, 500, 200);
  Frame();
  EXPECT_EQ(clicks(), (std::vector<bool>{false, true})) << "a drag, then its click";
  // Stops the test if there are fewer than six entries, since end() - 6 below would then point
  // before the start.
  ASSERT_GE(UIJournal().size(), 6u);
  // The last six entries belong to the drag and leave out the earlier tap. Up and Click come
  // before EndDrag.
  const std::vector<std::string> tail(UIJournal().end() - 6, UIJournal().end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Panel.BeginDrag", "Panel.Drag", "Panel.Up", "Panel.Click", "Panel.EndDrag",
                                            "Panel.Exit"}));
}

// An object destroyed this frame is no handler any more: its events go to the
// nearest live handler above it, as past a disabled one.
TEST_F(UIFixture, DoomedObjectGetsNoPointerEvents) {
  Load("routing.scene.json");
  Frame();
  UIJournal().clear();
  // Destroyed before the frame that routes the press, so the press meets an object that is already
  // on its way out.
  world.Destroy(*Find("Canvas/Panel/Button"));
  Touch(0, B, 450, 360);
  Frame();
  Touch(0, E, 450, 360);
  Frame();
  Frame();
  for (const std::string& line : UIJournal()) EXPECT_EQ(line.rfind("Btn.", 0), std::string::npos) << line;
  // The label is still what the press hits; only the search for a handler passes over the
  // destroyed button and ends at the panel.
  EXPECT_NE(std::find(UIJournal().begin(), UIJournal().end(), "Panel.Down<Label>"), UIJournal().end());
  EXPECT_EQ(Find("Canvas/Panel/Button"), nullptr);
}

}  // namespace
}  // namespace tv::test
