/*
 * Checks the GUI effects that fade, scale, slide and rotate against values worked out for each
 * frame. Most tests start an effect with Play, tick the world in quarter seconds and read the
 * target, since progress comes from frame time divided by duration. The tables cover timing, the
 * tests after them cover callbacks and replays, and the last group covers rules that differ
 * between the classes, unset targets and targets destroyed during a play. Frame counts and
 * expected values depend on each other, so a change of duration or frame time means working out
 * the numbers again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestUtil.h"
#include "core/Functions.h"
#include "gui/UIAlpha.h"
#include "gui/UIRotate.h"
#include "gui/UIScale.h"
#include "gui/UITransform.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"

using namespace tv;
using tv::test::GuiTest;

namespace {

constexpr float kEps = 1e-4f;

// --- UIAlpha timing ---------------------------------------------------------

struct AlphaCase {
  const char* name;
  float duration;
  float configuredDelay;
  // Passed to Play: above zero it replaces configuredDelay, and below zero it skips the wait
  // altogether.
  float playDelay;
  bool forward;
  float dt;
  WrapMode postWrap;
  float alphaAfterPlay;            // right after Play (the reset jump)
  std::vector<float> alphaAfter;   // after each frame
  int endFrame;                    // 1-based frame on which the end callback runs
};

class AlphaTiming : public GuiTest, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(AlphaTiming, FollowsTheCurveAndEndsOnce) {
  const AlphaCase& c = GetParam();
  // Half visible at first, so the jump to 0 or 1 that Play makes shows up as a change.
  CanvasGroup& group = MakeGroup("group", 0.5f);
  UIAlpha& fx = world.CreateObject("fx").AddComponent<UIAlpha>();
  fx._canvasGroup = &group;
  fx.SetDuration(c.duration);
  fx.SetDelay(c.configuredDelay);
  fx._lerpCurve.postWrapMode = c.postWrap;
  int ends = 0, endFrame = -1, frame = 0;
  // The callback stores the frame counter, which is raised before each tick, so endFrame holds the
  // number of the tick that ended the play.
  fx.Play(c.playDelay, c.forward, nullptr, [&] { ++ends, endFrame = frame; }, false);
  EXPECT_NEAR(group.alpha, c.alphaAfterPlay, kEps);
  for (float expected : c.alphaAfter) {
    ++frame;
    world.Tick(c.dt);
    EXPECT_NEAR(group.alpha, expected, kEps) << "frame " << frame;
  }
  // Extra frames after the end catch a callback that runs a second time.
  Frames(3, c.dt);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(endFrame, c.endFrame);
  EXPECT_FALSE(fx.isPlaying());
}

// The frame on which a delay runs out already counts towards the fade. With a delay of 1.5 and
// frames of 0.25, five frames wait, the sixth gives 0.25 and the ninth reaches 1. A duration of
// zero or less reaches the end value on the first frame, not inside Play.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlphaTiming,
    ::testing::Values(
        AlphaCase{"Forward", 1, 0, 0, true, 0.25f, WrapMode::Clamp, 0, {0.25f, 0.5f, 0.75f, 1}, 4},
        AlphaCase{"Backward", 1, 0, 0, false, 0.25f, WrapMode::Clamp, 1, {0.75f, 0.5f, 0.25f, 0}, 4},
        // Play(0) means the configured delay: one frame of waiting, then the
        // frame on which it runs out already advances.
        AlphaCase{"ZeroMeansConfiguredDelay", 1, 0.5f, 0, true, 0.25f, WrapMode::Clamp, 0,
                  {0, 0.25f, 0.5f, 0.75f, 1}, 5},
        AlphaCase{"GivenDelayWins", 1, 0.5f, 1.5f, true, 0.25f, WrapMode::Clamp, 0,
                  {0, 0, 0, 0, 0, 0.25f, 0.5f, 0.75f, 1}, 9},
        AlphaCase{"NegativeDelayIsNoDelay", 1, 0.5f, -1, true, 0.25f, WrapMode::Clamp, 0,
                  {0.25f, 0.5f, 0.75f, 1}, 4},
        AlphaCase{"ZeroDurationEndsAtOnce", 0, 0, 0, true, 0.25f, WrapMode::Clamp, 0, {1}, 1},
        AlphaCase{"NegativeDurationEndsAtOnce", -2, 0, 0, true, 0.25f, WrapMode::Clamp, 0, {1}, 1},
        AlphaCase{"ZeroDurationBackward", 0, 0, 0, false, 0.25f, WrapMode::Clamp, 1, {0}, 1},
        // The curve is read at the unclamped progress: 1.2 on a looping curve is 0.2.
        AlphaCase{"CurveReadUnclamped", 1, 0, 0, true, 0.3f, WrapMode::Loop, 0, {0.3f, 0.6f, 0.9f, 0.2f}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// --- UIScale and UITransform timing ---------------------------------------------

struct ScaleCase {
  const char* name;
  float configuredDelay;
  bool forward;
  std::vector<float> scaleAfter;  // x of the scale after each frame
};

class ScaleTiming : public GuiTest, public ::testing::WithParamInterface<ScaleCase> {};

// Scale differs from alpha in two ways: a configured delay has no effect, and the end callback is
// stored but not called when the play finishes.
TEST_P(ScaleTiming, StartsAtOnceAndNeverCallsTheEnd) {
  const ScaleCase& c = GetParam();
  RectTransform& rect = MakeRect("rect");
  Transform& plain = world.CreateObject("plain").transform();
  UIScale& fx = world.CreateObject("fx").AddComponent<UIScale>();
  // Both kinds of target are set at once and must get the same scale.
  fx._rectTransform = &rect;
  fx._transform = &plain;
  fx._from = {0, 0, 0};
  fx._to = {2, 2, 2};
  fx.SetDuration(1);
  fx.SetDelay(c.configuredDelay);
  int starts = 0, ends = 0;
  fx.Play(0, c.forward, [&] { ++starts; }, [&] { ++ends; }, false);
  EXPECT_EQ(starts, 1);
  for (size_t i = 0; i < c.scaleAfter.size(); ++i) {
    world.Tick(0.25f);
    EXPECT_NEAR(rect.localScale().x, c.scaleAfter[i], kEps) << "frame " << i + 1;
    EXPECT_NEAR(plain.localScale().y, c.scaleAfter[i], kEps) << "frame " << i + 1;
  }
  EXPECT_FALSE(fx.isPlaying());
  // Two more frames make sure the end callback does not come late.
  Frames(2, 0.25f);
  EXPECT_EQ(ends, 0);
}

// From 0 to 2 in four frames is 0.5 a frame, counted down from 2 when backward. The row with a
// delay of 1 has the same numbers as the one without.
INSTANTIATE_TEST_SUITE_P(Cases, ScaleTiming,
                         ::testing::Values(ScaleCase{"Forward", 0, true, {0.5f, 1, 1.5f, 2}},
                                           ScaleCase{"Backward", 0, false, {1.5f, 1, 0.5f, 0}},
                                           ScaleCase{"DelayIgnored", 1, true, {0.5f, 1, 1.5f, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SlideCase {
  const char* name;
  float duration;
  float dt;
  float configuredDelay;
  bool forward;
  float xAfterPlay;
  std::vector<float> xAfter;
  int endFrame;
};

class SlideTiming : public GuiTest, public ::testing::WithParamInterface<SlideCase> {};

// Each frame covers a quarter of the gap to a point that itself moves along the path: 25 / 4 is
// 6.25, then 6.25 + (50 - 6.25) / 4 is 17.1875. When the progress is complete the slide stops
// where it is, at about 48.7 of 100, and the end callback runs.
TEST_P(SlideTiming, TrailsTheTargetPointByAQuarterPerFrame) {
  const SlideCase& c = GetParam();
  RectTransform& rect = MakeRect("rect");
  UITransform& fx = world.CreateObject("fx").AddComponent<UITransform>();
  fx._rectTransform = &rect;
  fx._from = {0, 0, 0};
  fx._to = {100, 40, 0};
  fx.SetDuration(c.duration);
  fx.SetDelay(c.configuredDelay);
  int frame = 0, endFrame = -1;
  fx.Play(0, c.forward, nullptr, [&] { endFrame = frame; }, false);
  EXPECT_NEAR(rect.anchoredPosition().x, c.xAfterPlay, kEps);
  for (float expected : c.xAfter) {
    ++frame;
    world.Tick(c.dt);
    EXPECT_NEAR(rect.anchoredPosition().x, expected, kEps) << "frame " << frame;
  }
  EXPECT_EQ(endFrame, c.endFrame);
  EXPECT_FALSE(fx.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlideTiming,
    ::testing::Values(
        // target x = 25, 50, 75, 100; each frame a quarter of the way there.
        SlideCase{"Forward", 1, 0.25f, 0, true, 0, {6.25f, 17.1875f, 31.640625f, 48.730469f}, 4},
        // The same progress steps at twice the frame rate: the quarter is per frame.
        SlideCase{"QuarterIsPerFrame", 0.5f, 0.125f, 0, true, 0, {6.25f, 17.1875f, 31.640625f, 48.730469f}, 4},
        SlideCase{"DelayIgnored", 1, 0.25f, 3, true, 0, {6.25f, 17.1875f, 31.640625f, 48.730469f}, 4},
        // Backward starts at the end point and runs its whole duration.
        SlideCase{"Backward", 1, 0.25f, 0, false, 100, {93.75f, 82.8125f, 68.359375f, 51.269531f}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuiTest, SlideResetsUseTheCurveEnds) {
  RectTransform& rect = MakeRect("rect");
  UITransform& fx = world.CreateObject("fx").AddComponent<UITransform>();
  fx._rectTransform = &rect;
  fx._from = {10, 5, 7};
  fx._to = {100, 40, 9};
  // The curve starts at 0.5 and ends at 2, so its end values show in the result. The start
  // position adds all of _from, 100 * 0.5 + 10 = 60, while the end position leaves it out, 100 * 2
  // = 200.
  fx._curve = Curve::Linear(0, 0.5f, 1, 2);
  fx.ResetToStart();
  EXPECT_FLOAT_EQ(fx.timer(), 0);
  EXPECT_NEAR(rect.anchoredPosition().x, 100 * 0.5f + 10, kEps);
  EXPECT_NEAR(rect.anchoredPosition().y, 40 * 0.5f + 5, kEps);
  fx.ResetToEnd();
  EXPECT_FLOAT_EQ(fx.timer(), 1);
  EXPECT_NEAR(rect.anchoredPosition().x, 200, kEps);
  EXPECT_NEAR(rect.anchoredPosition().y, 80, kEps);
}

// --- callbacks ------------------------------------------------------------------

TEST_F(GuiTest, StartCallbackRunsInsidePlayBeforeDelayAndReset) {
  CanvasGroup& group = MakeGroup("group", 0.7f);
  UIAlpha& fx = world.CreateObject("fx").AddComponent<UIAlpha>();
  fx._canvasGroup = &group;
  fx.SetDuration(1);
  fx.SetDelay(2);
  std::vector<std::string> events;
  float alphaSeenAtStart = -1;
  // The delay of 2 runs out on frame 8 and the fade ends on frame 11, so twelve frames are enough
  // for the end callback.
  fx.Play(
      0, true, [&] { events.push_back("start"), alphaSeenAtStart = group.alpha; },
      [&] { events.push_back("end"); }, false);
  EXPECT_EQ(events, std::vector<std::string>{"start"});
  EXPECT_FLOAT_EQ(alphaSeenAtStart, 0.7f) << "called before the reset jump";
  EXPECT_FLOAT_EQ(group.alpha, 0.0f);
  Frames(12, 0.25f);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));
}

struct KeepCase {
  const char* name;
  bool replayGivesCallbacks;
  bool keepAction;
  // The first play always accounts for one of each, so 2 means the replay called the old callbacks
  // again.
  int firstStarts, firstEnds;   // calls of the first play's callbacks, both plays together
  int secondStarts, secondEnds; // calls of the replay's own callbacks
};

class KeepActionTable : public GuiTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepActionTable, DecidesWhichCallbacksAReplayCalls) {
  const KeepCase& c = GetParam();
  CanvasGroup& group = MakeGroup("group", 1);
  UIAlpha& fx = world.CreateObject("fx").AddComponent<UIAlpha>();
  fx._canvasGroup = &group;
  fx.SetDuration(0.5f);
  int s1 = 0, e1 = 0, s2 = 0, e2 = 0;
  fx.Play(0, true, [&] { ++s1; }, [&] { ++e1; }, false);
  Frames(4, 0.25f);
  // Left empty, both count as not given, and keepAction then decides whether the stored ones
  // survive.
  EffectCallback start2, end2;
  if (c.replayGivesCallbacks) {
    start2 = [&] { ++s2; };
    end2 = [&] { ++e2; };
  }
  fx.Play(0, false, start2, end2, c.keepAction);
  Frames(4, 0.25f);
  EXPECT_EQ(s1, c.firstStarts);
  EXPECT_EQ(e1, c.firstEnds);
  EXPECT_EQ(s2, c.secondStarts);
  EXPECT_EQ(e2, c.secondEnds);
}

// Keeping matters only when the replay brings no callbacks of its own; given ones replace the old
// in either case.
INSTANTIATE_TEST_SUITE_P(Cases, KeepActionTable,
                         ::testing::Values(KeepCase{"NoneClears", false, false, 1, 1, 0, 0},
                                           KeepCase{"NoneKeeps", false, true, 2, 2, 0, 0},
                                           KeepCase{"GivenReplaces", true, false, 1, 1, 1, 1},
                                           KeepCase{"GivenReplacesEvenWhenKeeping", true, true, 1, 1, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuiTest, ReplayWhilePlayingRestartsInTheNewDirection) {
  CanvasGroup& group = MakeGroup("group", 1);
  UIAlpha& fx = world.CreateObject("fx").AddComponent<UIAlpha>();
  fx._canvasGroup = &group;
  fx.SetDuration(1);
  int firstEnds = 0;
  fx.Play(0, true, nullptr, [&] { ++firstEnds; }, false);
  Frames(2, 0.25f);
  EXPECT_NEAR(group.alpha, 0.5f, kEps);
  fx.Play(0, false, nullptr, nullptr, false);
  // Play puts the timer back at once, so the new direction runs its full second and not just the
  // half that was left.
  EXPECT_FLOAT_EQ(fx.timer(), 0);
  EXPECT_NEAR(group.alpha, 1, kEps) << "reset jump to the backward start";
  Frames(1, 0.25f);
  EXPECT_NEAR(group.alpha, 0.75f, kEps);
  Frames(3, 0.25f);
  EXPECT_NEAR(group.alpha, 0, kEps);
  EXPECT_EQ(firstEnds, 0) << "the first play's end callback was cleared";
}

TEST_F(GuiTest, ReplayWithoutResetContinuesFromWhereItIs) {
  CanvasGroup& group = MakeGroup("group", 1);
  UIAlpha& fx = world.CreateObject("fx").AddComponent<UIAlpha>();
  fx._canvasGroup = &group;
  fx.SetDuration(1);
  // Without the reset Play writes no alpha, but the timer still starts at 0. The group therefore
  // keeps its 1 until the first frame writes the curve value of 0.25.
  fx.SetResetOnStart(false);
  fx.Play(0, true, nullptr, nullptr, false);
  EXPECT_NEAR(group.alpha, 1, kEps) << "no jump without reset";
  Frames(1, 0.25f);
  EXPECT_NEAR(group.alpha, 0.25f, kEps);
}

TEST_F(GuiTest, EndCallbackMayReplayItsOwnEffectEndlessly) {
  CanvasGroup& group = MakeGroup("group", 1);
  UIAlpha& fx = world.CreateObject("fx").AddComponent<UIAlpha>();
  fx._canvasGroup = &group;
  fx.SetDuration(0.5f);
  int loops = 0;
  fx.Play(0, true, nullptr, [&] {
    ++loops;
    // Passing no callbacks with keepAction true keeps this handler stored, so it runs again after
    // each replay. A play lasts two frames, so twelve frames give six loops, and the sixth has
    // just started a new play.
    fx.Play(0, loops % 2 == 0, nullptr, nullptr, true);
  }, false);
  Frames(12, 0.25f);
  EXPECT_EQ(loops, 6);
  EXPECT_TRUE(fx.isPlaying());
  // Stopping is the only way out of this loop; the kept handler must not run after it.
  fx.Stop();
  Frames(4, 0.25f);
  EXPECT_EQ(loops, 6);
}

TEST_F(GuiTest, EndCallbackMayReplaceItselfWhileRunning) {
  CanvasGroup& group = MakeGroup("group", 1);
  UIAlpha& fx = world.CreateObject("fx").AddComponent<UIAlpha>();
  fx._canvasGroup = &group;
  fx.SetDuration(0.25f);
  std::vector<std::string> calls;
  std::string tag = "first";
  // Each play lasts one frame. The first tick runs this handler, which stores the second one and
  // then records its own tag; the next tick runs the second. The handler replaces the stored
  // callback while it is itself running, so the effect must not destroy it before it returns.
  fx.Play(0, true, nullptr, [&calls, &fx, tag] {
    fx.Play(0, true, nullptr, [&calls] { calls.push_back("second"); }, false);
    calls.push_back(tag);  // the running handler still has its own captures
  }, false);
  Frames(3, 0.25f);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(GuiTest, StopLeavesTheAlphaAndCallsNothing) {
  CanvasGroup& group = MakeGroup("group", 1);
  UIAlpha& fx = world.CreateObject("fx").AddComponent<UIAlpha>();
  fx._canvasGroup = &group;
  fx.SetDuration(1);
  int ends = 0;
  fx.Play(0, true, nullptr, [&] { ++ends; }, false);
  Frames(2, 0.25f);
  // Stop neither jumps to an end value nor finishes the play: the fade stays at the half it had
  // reached and the end callback is dropped.
  fx.Stop();
  Frames(4, 0.25f);
  EXPECT_NEAR(group.alpha, 0.5f, kEps);
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_EQ(ends, 0);
}

TEST_F(GuiTest, PlayActivatesTheEffectsOwnObject) {
  CanvasGroup& group = MakeGroup("group", 0);
  GameObject& o = world.CreateObject("fx");
  UIAlpha& fx = o.AddComponent<UIAlpha>();
  fx._canvasGroup = &group;
  fx.SetDuration(0.5f);
  // The object is switched off before Play, so the fade can only run if Play switches it on again.
  o.SetActive(false);
  fx.Play(0, true, nullptr, nullptr, false);
  EXPECT_TRUE(o.activeSelf());
  Frames(2, 0.25f);
  EXPECT_NEAR(group.alpha, 1, kEps);
}

// --- per-class rules ---------------------------------------------------------------

TEST_F(GuiTest, OnlyAlphaHonoursPlayOnStart) {
  CanvasGroup& group = MakeGroup("group", 1);
  RectTransform& rect = MakeRect("rect");
  UIAlpha& alpha = world.CreateObject("a").AddComponent<UIAlpha>();
  alpha._canvasGroup = &group;
  alpha.SetDuration(1);
  alpha.SetPlayOnStart(true);
  UIScale& scale = world.CreateObject("s").AddComponent<UIScale>();
  scale._rectTransform = &rect;
  scale.SetPlayOnStart(true);
  UITransform& slide = world.CreateObject("t").AddComponent<UITransform>();
  slide._rectTransform = &rect;
  slide.SetPlayOnStart(true);
  // Start and first step fall in the same tick, so the alpha is already at a quarter.
  world.Tick(0.25f);
  EXPECT_TRUE(alpha.isPlaying());
  EXPECT_NEAR(group.alpha, 0.25f, kEps);
  EXPECT_FALSE(scale.isPlaying());
  EXPECT_FALSE(slide.isPlaying());
}

TEST_F(GuiTest, PlayForwardAndBackwardsOnlyMoveTheScale) {
  CanvasGroup& group = MakeGroup("group", 0.5f);
  RectTransform& rect = MakeRect("rect");
  UIAlpha& alpha = world.CreateObject("a").AddComponent<UIAlpha>();
  alpha._canvasGroup = &group;
  UITransform& slide = world.CreateObject("t").AddComponent<UITransform>();
  slide._rectTransform = &rect;
  UIScale& scale = world.CreateObject("s").AddComponent<UIScale>();
  scale._transform = &world.CreateObject("scaled").transform();
  scale.SetDuration(1);
  // For alpha and slide these calls leave everything as it was, even the alpha of 0.5, so they
  // must not be used to start those effects. Play is what works for all three.
  alpha.PlayForward();
  alpha.PlayBackwards();
  slide.PlayForward();
  slide.PlayBackwards();
  EXPECT_FALSE(alpha.isPlaying());
  EXPECT_FALSE(slide.isPlaying());
  EXPECT_FLOAT_EQ(group.alpha, 0.5f);
  scale.PlayBackwards();
  EXPECT_TRUE(scale.isPlaying());
  EXPECT_FALSE(scale.isForward());
  scale.PlayForward();
  // The direction flips although the backward play had not finished.
  EXPECT_TRUE(scale.isForward());
}

TEST_F(GuiTest, TestPlayIsAForwardPlayWithoutCallbacks) {
  CanvasGroup& group = MakeGroup("group", 1);
  UIAlpha& fx = world.CreateObject("fx").AddComponent<UIAlpha>();
  fx._canvasGroup = &group;
  fx.SetDuration(1);
  int starts = 0;
  fx.Play(0, false, [&] { ++starts; }, nullptr, false);
  // The earlier Play already called the start callback once. A count that stays at 1 shows that
  // the test play dropped the callback before it could run again.
  fx.TestPlay();
  EXPECT_EQ(starts, 1) << "the stored start callback was cleared";
  EXPECT_TRUE(fx.isForward());
  EXPECT_FALSE(fx.hasStartAction());
}

TEST_F(GuiTest, AlphaSetsEveryTargetKeepingColour) {
  GameObject& canvas = world.CreateObject("canvas");
  CanvasGroup& group = canvas.AddComponent<CanvasGroup>();
  RectTransform& imageRect = RectTransform::Create("image", nullptr);
  UIImage& image = imageRect.gameObject().AddComponent<UIImage>();
  // Each target gets a different colour, so a write that touched more than the alpha would show.
  image.color = {0.1f, 0.2f, 0.3f, 1};
  RectTransform& textRect = RectTransform::Create("text", nullptr);
  Text& text = textRect.gameObject().AddComponent<Text>();
  text.color = {0.4f, 0.5f, 0.6f, 1};
  GameObject& mesh = world.CreateObject("mesh");
  MeshRenderer& renderer = mesh.AddComponent<MeshRenderer>();
  auto shared = std::make_shared<Material>("shared");
  shared->SetColor("_MainColor", {0.7f, 0.8f, 0.9f, 1});
  renderer.SetSharedMaterial(0, shared);
  UIAlpha& fx = world.CreateObject("fx").AddComponent<UIAlpha>();
  fx._canvasGroup = &group;
  fx._image = &image;
  fx._text = &text;
  fx._meshRenderer = &renderer;
  fx.SetDuration(1);
  fx.Play(0, true, nullptr, nullptr, false);
  // Two quarter-second frames put all four targets halfway.
  Frames(2, 0.25f);
  EXPECT_NEAR(group.alpha, 0.5f, kEps);
  EXPECT_EQ(image.color, (Color{0.1f, 0.2f, 0.3f, 0.5f}));
  EXPECT_EQ(text.color, (Color{0.4f, 0.5f, 0.6f, 0.5f}));
  EXPECT_EQ(renderer.GetColor(0, "_MainColor"), (Color{0.7f, 0.8f, 0.9f, 0.5f}));
  EXPECT_EQ(shared->GetColor("_MainColor"), (Color{0.7f, 0.8f, 0.9f, 1})) << "only the renderer's own copy fades";
}

template <typename W> class WidgetAlpha : public GuiTest {};
using WidgetTypes = ::testing::Types<Text, UIImage>;
TYPED_TEST_SUITE(WidgetAlpha, WidgetTypes);

TYPED_TEST(WidgetAlpha, SharedHelperSetsAlphaKeepingRedGreenBlue) {
  RectTransform& rect = this->MakeRect("widget");
  // The base class depends on the type parameter here, so its members need this-> and the member
  // template needs the template keyword.
  TypeParam& widget = rect.gameObject().template AddComponent<TypeParam>();
  widget.color = {0.1f, 0.2f, 0.3f, 0.9f};
  Functions::SetColorAlpha(widget, 0.25f);
  EXPECT_EQ(widget.color, (Color{0.1f, 0.2f, 0.3f, 0.25f}));
}

TEST_F(GuiTest, UnsetTargetsAreLeftOut) {
  UIAlpha& alpha = world.CreateObject("a").AddComponent<UIAlpha>();
  UIScale& scale = world.CreateObject("s").AddComponent<UIScale>();
  UITransform& slide = world.CreateObject("t").AddComponent<UITransform>();
  int ends = 0;
  // Going through the base pointer shows that the three classes share the same Play call.
  for (UIEffect* fx : std::vector<UIEffect*>{&alpha, &scale, &slide}) {
    fx->SetDuration(0.5f);
    fx->Play(0, true, nullptr, [&] { ++ends; }, false);
  }
  Frames(3, 0.25f);
  EXPECT_EQ(ends, 2) << "alpha and slide end normally; scale never calls its end";
  // An unset target is an allowed setup, unlike one destroyed during a play, so nothing may be
  // logged.
  EXPECT_TRUE(logLines.empty());
}

struct LostCase {
  const char* name;
  int effect;  // 0 alpha, 1 scale, 2 slide
};

class LostTarget : public GuiTest, public ::testing::WithParamInterface<LostCase> {};

TEST_P(LostTarget, StopsWithOneLogLineAndGoesOnWithoutIt) {
  RectTransform& rect = MakeRect("target");
  CanvasGroup& group = rect.gameObject().AddComponent<CanvasGroup>();
  UIEffect* fx = nullptr;
  // The effect lives on its own object, so destroying the target leaves the effect alive to notice
  // the loss.
  GameObject& o = world.CreateObject("fx");
  if (GetParam().effect == 0) {
    auto& a = o.AddComponent<UIAlpha>();
    a._canvasGroup = &group;
    fx = &a;
  } else if (GetParam().effect == 1) {
    auto& s = o.AddComponent<UIScale>();
    s._rectTransform = &rect;
    fx = &s;
  } else {
    auto& t = o.AddComponent<UITransform>();
    t._rectTransform = &rect;
    fx = &t;
  }
  fx->SetDuration(1);
  int ends = 0;
  fx->Play(0, true, nullptr, [&] { ++ends; }, false);
  // One frame with the target present puts the effect in the middle of its play before the target
  // goes.
  world.Tick(0.25f);
  world.Destroy(rect.gameObject());
  world.Tick(0.25f);
  world.Tick(0.25f);
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_EQ(LinesContaining("target was destroyed"), 1);
  // The interrupted play must not have called its end, so the one call expected for alpha and
  // slide comes from this play. Five frames cover its four.
  fx->Play(0, true, nullptr, [&] { ++ends; }, false);
  Frames(5, 0.25f);
  EXPECT_EQ(LinesContaining("target was destroyed"), 1) << "logged once";
  EXPECT_EQ(ends, GetParam().effect == 1 ? 0 : 1) << "a later play runs without the lost target";
}

INSTANTIATE_TEST_SUITE_P(Cases, LostTarget,
                         ::testing::Values(LostCase{"Alpha", 0}, LostCase{"Scale", 1}, LostCase{"Slide", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuiTest, RotateAddsItsVectorEveryFrame) {
  RectTransform& rect = MakeRect("spinner");
  UIRotate& spin = world.CreateObject("spin").AddComponent<UIRotate>();
  spin._rectTransform = &rect;
  // The vector is added once a frame and not scaled by time, so three frames give 30 degrees
  // whether they last 0.25 or 1/60 s.
  spin._rotationVector = {0, 0, 10};
  Frames(3, 0.25f);
  EXPECT_NEAR(rect.localEulerAngles().z, 30, 1e-3f);
  Frames(3, 1.0f / 60);
  EXPECT_NEAR(rect.localEulerAngles().z, 60, 1e-3f) << "per frame, whatever the frame time";
  world.Destroy(rect.gameObject());
  // The loss of the target is noticed in the first of these frames, and the others must not repeat
  // the message.
  Frames(3, 0.25f);
  EXPECT_EQ(LinesContaining("UIRotate"), 1);
}

}  // namespace
