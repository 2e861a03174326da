// Graphics: filled image geometry, text mesh hook, sliders, drawing and the
// fallbacks for bad assets.
#include <gtest/gtest.h>

#include <cmath>

#include "UITestUtil.h"
#include "platform/backend/null/NullRenderDevice.h"
#include "platform/base/Log.h"
#include "platform/ui/BaseMeshEffect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILineRenderer.h"

#include "support/AllocationCounter.h"

namespace tv::test {
namespace {

// Area of a list of quads (shoelace per quad; degenerate quads are triangles).
float Area(const std::vector<UIVertex>& quads) {
  // Quads are summed one by one, so overlapping quads count twice. That lets a total match only
  // when a fill has neither gaps nor overlaps, provided the sample points agree too.
  float total = 0;
  // Adding 3 to i, not subtracting it from size(), keeps an empty list from wrapping the unsigned
  // size. A trailing group of fewer than four vertices is ignored.
  for (size_t i = 0; i + 3 < quads.size(); i += 4) {
    float a = 0;
    for (int k = 0; k < 4; ++k) {
      const Vector3 p = quads[i + k].position, q = quads[i + (k + 1) % 4].position;
      a += p.x * q.y - q.x * p.y;
    }
    // The shoelace sum is twice the signed area, and the absolute value is taken per quad so that
    // opposite windings cannot cancel. A 100x100 quad gives a = ±20000 and adds 10000.
    total += std::fabs(a) * 0.5f;
  }
  return total;
}

struct FillCase {
  const char* name;
  ImageType type;
  FillMethod method;
  // The meaning depends on the method. In the rows below, Horizontal uses 0 for left and 1 for
  // right, Vertical 0 for bottom and 1 for top, and Radial360 0 for bottom, 1 for right and 2 for
  // top.
  int origin;
  bool clockwise;
  // May lie outside 0..1; areaFraction then holds the result for the clamped amount.
  float amount;
  float areaFraction;
  Vector2 insidePoint;  // must be covered (relative to the 100x100 rect centred on the pivot)
  Vector2 outsidePoint; // must not be
};

// True when p lies in either triangle of at least one quad. Points on an edge count as covered, so
// sample points in the table stay clear of the fill borders.
bool Covers(const std::vector<UIVertex>& quads, Vector2 p) {
  for (size_t i = 0; i + 3 < quads.size(); i += 4) {
    // Triangles (0,1,2) and (0,2,3), either winding.
    auto inTri = [&](int a, int b, int c) {
      // Cross product of the edge u->v with u->p; its sign tells on which side of the edge p lies.
      auto side = [&](Vector3 u, Vector3 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
      const Vector3 A = quads[i + a].position, Bv = quads[i + b].position, Cv = quads[i + c].position;
      // A triangle with no area must be skipped: if its corners coincide, all three side values
      // are 0 for every p and the test below would accept any point.
      if (std::fabs((Bv.x - A.x) * (Cv.y - A.y) - (Bv.y - A.y) * (Cv.x - A.x)) < 1e-6f) return false;  // degenerate
      const float s1 = side(A, Bv), s2 = side(Bv, Cv), s3 = side(Cv, A);
      // One sign for all three edges means inside. Accepting both signs makes the winding
      // irrelevant.
      return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    };
    if (inTri(0, 1, 2) || inTri(0, 2, 3)) return true;
  }
  return false;
}

// Radial amounts are multiples of one eighth because only there does the share of the angle equal
// the share of a square's area. A 45 degree wedge from the right is a triangle of 50 * 50 / 2 =
// 1250, which is 0.125 of 10000. The Simple row passes 0.3 and still expects the full area, so the
// amount must not affect that type.
const std::vector<FillCase> kFill = {
    {"Simple", ImageType::Simple, FillMethod::Horizontal, 0, true, 0.3f, 1, {49, 49}, {60, 0}},
    {"HorizontalLeftThird", ImageType::Filled, FillMethod::Horizontal, 0, true, 0.3f, 0.3f, {-40, 0}, {0, 0}},
    {"HorizontalRight", ImageType::Filled, FillMethod::Horizontal, 1, true, 0.25f, 0.25f, {40, 0}, {0, 0}},
    {"VerticalBottom", ImageType::Filled, FillMethod::Vertical, 0, true, 0.5f, 0.5f, {0, -10}, {0, 10}},
    {"VerticalTop", ImageType::Filled, FillMethod::Vertical, 1, true, 0.1f, 0.1f, {0, 45}, {0, 30}},
    {"RadialQuarterFromTopClockwise", ImageType::Filled, FillMethod::Radial360, 2, true, 0.25f, 0.25f, {20, 20},
     {-20, 20}},
    {"RadialHalfFromTopCounterClockwise", ImageType::Filled, FillMethod::Radial360, 2, false, 0.5f, 0.5f, {-20, 0},
     {20, 0}},
    {"RadialEighthFromRight", ImageType::Filled, FillMethod::Radial360, 1, true, 0.125f, 0.125f, {30, -10},
     {30, 10}},
    {"RadialThreeQuartersFromBottom", ImageType::Filled, FillMethod::Radial360, 0, true, 0.75f, 0.75f, {-20, 20},
     {20, -20}},
    {"AmountClampedAbove", ImageType::Filled, FillMethod::Horizontal, 0, true, 7.0f, 1, {45, 0}, {55, 0}},
    {"AmountClampedBelow", ImageType::Filled, FillMethod::Radial360, 0, true, -1.0f, 0, {100, 100}, {0, 0}},
};

// Needs no world or UI system, since BuildFilled is called as a static function on plain values.
class FilledImage : public ::testing::TestWithParam<FillCase> {};

TEST_P(FilledImage, CoversTheRightPart) {
  const FillCase& c = GetParam();
  std::vector<UIVertex> quads;
  // The rect starts at -50 in both axes, which puts the pivot at its centre and gives the sample
  // points their signs.
  UIImage::BuildFilled(UIRect{-50, -50, 100, 100}, c.type, c.method, c.origin, c.clockwise, c.amount, Color::White(),
                       quads);
  EXPECT_EQ(quads.size() % 4, 0u);
  // The fraction is scaled by the 100x100 area; the tolerance of 1 is one ten-thousandth of the
  // rect.
  EXPECT_NEAR(Area(quads), c.areaFraction * 10000.0f, 1.0f);
  // With nothing filled there is no point that could be covered, so the insidePoint of such a row
  // is only a filler.
  if (c.areaFraction > 0) {
    EXPECT_TRUE(Covers(quads, c.insidePoint));
  }
  EXPECT_FALSE(Covers(quads, c.outsidePoint));
  // Tying each UV to its position shows that a fill cuts the sprite and does not squeeze it. In
  // HorizontalRight the quad starts at x = 25, where u must be 0.75 and not 0.
  for (const UIVertex& v : quads) {
    // UVs follow the rect: u = (x + 50) / 100, v = 1 - (y + 50) / 100.
    EXPECT_NEAR(v.uv.x, (v.position.x + 50) / 100, 1e-4f);
    EXPECT_NEAR(v.uv.y, 1 - (v.position.y + 50) / 100, 1e-4f);
  }
}

// The row names become part of the test names, so GoogleTest needs them unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, FilledImage, ::testing::ValuesIn(kFill),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIFixture, FillAmountSetterClampsAndRefusesNaN) {
  RectTransform& rt = RectTransform::Create("Img", nullptr);
  auto& img = rt.gameObject().AddComponent<UIImage>();
  std::vector<std::string> lines;
  // Capture starts after the component is added, so lines logged during setup are not counted.
  log::SetCapture(&lines);
  img.SetFillAmount(1.5f);
  EXPECT_FLOAT_EQ(img.fillAmount(), 1.0f);
  img.SetFillAmount(0.4f);
  img.SetFillAmount(std::nanf(""));
  // The capture points at a local vector, so it has to be removed before that vector goes out of
  // scope.
  log::SetCapture(nullptr);
  EXPECT_FLOAT_EQ(img.fillAmount(), 0.4f);
  // The three calls may log one line between them: a refused NaN is worth a message, an ordinary
  // clamp is not repeated as a second one.
  EXPECT_EQ(lines.size(), 1u);
}

// --- text and the mesh hook -------------------------------------------------------

class Tilt : public BaseMeshEffect {
 public:
  float tiltAmount = 0;
  // Lets a test tell a rebuilt mesh from a reused one, because each rebuild that includes this
  // effect adds one.
  int calls = 0;
  // Edits the vertices in place and keeps their number, so the triangles can still be paired into
  // the same quads. Positions are relative to the pivot, so y > 0 picks the vertices above it, and
  // shifting only those shears the text.
  void ModifyMesh(std::vector<UIVertex>& triangles) override {
    ++calls;
    for (UIVertex& v : triangles)
      if (v.position.y > 0) v.position.x += tiltAmount;
  }
};

// Plain pointers into the created hierarchy; the struct does not own what they point to.
struct TextCanvas {
  RectTransform* canvas;
  Text* text;
};

// Builds a 300x80 label under a root canvas. The text is set but no mesh is asked for here;
// callers run Frame() first and can add modifiers before that.
TextCanvas MakeText(Vector2 pivot, TextAnchor anchor) {
  RectTransform& root = RectTransform::Create("Canvas", nullptr);
  root.gameObject().AddComponent<Canvas>();
  RectTransform& rt = RectTransform::Create("Label", &root);
  rt.SetSizeDelta({300, 80});
  rt.SetPivot(pivot);
  Text& t = rt.gameObject().AddComponent<Text>();
  // Five visible characters, which the vertex counts in the tests rely on.
  t.text = "Hello";
  t.fontSize = 32;
  t.alignment = anchor;
  return {&root, &t};
}

struct PivotCase {
  const char* name;
  Vector2 pivot;
  TextAnchor anchor;
  // Bounds every vertex must respect, pivot-relative (a few pixels of slack).
  float minX, maxX, minY, maxY;
};

// The bounds follow from the 300x80 rect: pivot (0,0) spans x 0..300, pivot (1,1) spans x -300..0.
// The centred row is much tighter than its half rect of 150x40, so text that is aligned to an edge
// would fail it.
const std::vector<PivotCase> kPivot = {
    {"LowerLeftPivotAndAlignment", {0, 0}, TextAnchor::LowerLeft, -2, 300, -2, 80},
    {"UpperRightPivotAndAlignment", {1, 1}, TextAnchor::UpperRight, -300, 2, -80, 2},
    {"CentredOnPivot", {0.5f, 0.5f}, TextAnchor::MiddleCenter, -60, 60, -30, 30},
};

// Takes the parameter through WithParamInterface, because TestWithParam would bring in a second
// ::testing::Test base next to the one of UIFixture.
class TextMeshHook : public UIFixture, public ::testing::WithParamInterface<PivotCase> {};

TEST_P(TextMeshHook, ReceivesTrianglesRelativeToThePivot) {
  const PivotCase& c = GetParam();
  TextCanvas tc = MakeText(c.pivot, c.anchor);
  size_t count = 0;
  // Start values sit beyond any real vertex so that the first one replaces them. If the hook never
  // ran, they would still pass the four bound checks; the vertex count is what proves that it ran.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  // The hook refers to locals of this test, so the frame that triggers it has to run within this
  // scope.
  tc.text->AddMeshModifier([&](std::vector<UIVertex>& tris) {
    count = tris.size();
    for (const UIVertex& v : tris) {
      minX = std::fmin(minX, v.position.x);
      maxX = std::fmax(maxX, v.position.x);
      minY = std::fmin(minY, v.position.y);
      maxY = std::fmax(maxY, v.position.y);
    }
  });
  Frame();
  EXPECT_EQ(count, 5u * 6u);  // five glyphs, two triangles each
  EXPECT_GE(minX, c.minX);
  EXPECT_LE(maxX, c.maxX);
  EXPECT_GE(minY, c.minY);
  EXPECT_LE(maxY, c.maxY);
  EXPECT_EQ(tc.text->quads().size(), 5u * 4u);  // recombined into quads
}

INSTANTIATE_TEST_SUITE_P(Table, TextMeshHook, ::testing::ValuesIn(kPivot),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIFixture, TextMeshIsRebuiltOnlyWhenAnInputChanges) {
  TextCanvas tc = MakeText({0.5f, 0.5f}, TextAnchor::MiddleCenter);
  int calls = 0;
  tc.text->AddMeshModifier([&](std::vector<UIVertex>&) { ++calls; });
  // One step of the sequence: a change to the label and how often the mesh may be built because of
  // it.
  struct Change {
    const char* what;
    std::function<void()> apply;
    int rebuilds;
  };
  auto* rt = tc.text->rectTransform();
  // The rows run in order on one label and each starts from the state the last one left. "same
  // text again" only means something after "text" has stored "Hello!". Alpha, tint and position
  // must take effect without a new mesh, while a change of the red channel needs one.
  const std::vector<Change> changes = {
      {"nothing", [] {}, 0},
      {"alpha only", [&] { tc.text->color.a = 0.3f; }, 0},
      {"tint only", [&] { tc.text->SetTint(Color{0.5f, 0.5f, 0.5f, 1}); }, 0},
      {"moved", [&] { rt->SetAnchoredPosition({40, 0}); }, 0},
      {"text", [&] { tc.text->text = "Hello!"; }, 1},
      {"same text again", [&] { tc.text->text = "Hello!"; }, 0},
      {"colour", [&] { tc.text->color.r = 0.2f; }, 1},
      {"size", [&] { tc.text->fontSize = 20; }, 1},
      {"rect", [&] { rt->SetSizeDelta({200, 80}); }, 1},
      {"modifier added", [&] { tc.text->AddMeshModifier([](std::vector<UIVertex>&) {}); }, 1},
  };
  Frame();
  // The first build has to be over before the differences below are taken, or it would be charged
  // to the first row.
  ASSERT_EQ(calls, 1);
  for (const Change& c : changes) {
    const int before = calls;
    c.apply();
    Frame();
    // The second frame shows that a change costs a single build and does not leave the mesh dirty.
    Frame();
    EXPECT_EQ(calls - before, c.rebuilds) << c.what;
  }
}

TEST_F(UIFixture, MeshEffectComponentTiltsTheUpperVertices) {
  TextCanvas tc = MakeText({0.5f, 0.5f}, TextAnchor::MiddleCenter);
  Frame();
  // A copy, not a reference, because later frames rewrite the quads of the label.
  const std::vector<UIVertex> plain = tc.text->quads();
  Tilt& tilt = tc.text->gameObject().AddComponent<Tilt>();
  tilt.tiltAmount = 5;
  // tiltAmount is a plain field and its assignment notifies nobody, so the rebuild has to be
  // requested.
  tilt.SetDirty();
  Frame();
  ASSERT_EQ(tc.text->quads().size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    // The untilted y decides, as in ModifyMesh, which changes x only; a vertex at exactly y = 0
    // stays put.
    const float expected = plain[i].position.y > 0 ? plain[i].position.x + 5 : plain[i].position.x;
    EXPECT_FLOAT_EQ(tc.text->quads()[i].position.x, expected);
  }
  const int calls = tilt.calls;
  Frame();
  EXPECT_EQ(tilt.calls, calls);
  // Switching the effect off must itself cause a rebuild: the call count stays the same, yet the
  // positions return to the plain ones.
  tilt.SetEnabled(false);
  Frame();
  EXPECT_EQ(tilt.calls, calls);
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_FLOAT_EQ(tc.text->quads()[i].position.x, plain[i].position.x);
}

TEST(TriangleStream, UnpairedTrianglesBecomeDegenerateQuads) {
  std::vector<UIVertex> quads(8), tris, back;
  // Squares as y values make all eight corners distinct, so a swapped or repeated corner shows up.
  for (size_t i = 0; i < quads.size(); ++i) quads[i].position = Vector3{float(i), float(i * i), 0};
  QuadsToTriangles(quads, tris);
  // Each quad of 4 corners becomes 2 triangles of 3, so 8 vertices grow to 12.
  ASSERT_EQ(tris.size(), 12u);
  TrianglesToQuads(tris, back);
  ASSERT_EQ(back.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(back[i].position.y, quads[i].position.y);
  tris.resize(3 + 2);  // one triangle and a partial one
  // back still holds 8 vertices from the first call; the expected 4 shows that the output is
  // replaced, not appended to, and that the two left-over vertices are dropped.
  TrianglesToQuads(tris, back);
  ASSERT_EQ(back.size(), 4u);
  // A triangle without a partner repeats its third corner as the fourth, which keeps its shape and
  // gives the second half of the quad no area.
  EXPECT_FLOAT_EQ(back[3].position.x, back[2].position.x);
}

// --- sliders ------------------------------------------------------------------------

struct SliderCase {
  const char* name;
  float min, max, start;
  // Runs after the range and start value are set and the listener is attached, so only its own
  // changes are recorded.
  std::function<void(Slider&)> act;
  float expected;
  // Expected notifications in order; empty means that listeners must not be called.
  std::vector<float> events;
};

// Clamping comes before the comparison with the current value: SetValue(2) on a slider at 1 with
// maximum 1 clamps to 1 and stays silent. Infinity is clamped like any large number, but NaN is
// refused. A normalized 0.25 on 10..20 gives 10 + 0.25 * 10 = 12.5.
const std::vector<SliderCase> kSlider = {
    {"SetInsideRange", 0, 1, 0.5f, [](Slider& s) { s.SetValue(0.75f); }, 0.75f, {0.75f}},
    {"ClampedAbove", 0, 1, 0.5f, [](Slider& s) { s.SetValue(3); }, 1, {1}},
    {"ClampedBelow", -1, 1, 0, [](Slider& s) { s.SetValue(-9); }, -1, {-1}},
    {"SameValueNoEvent", 0, 1, 0.5f, [](Slider& s) { s.SetValue(0.5f); }, 0.5f, {}},
    {"ClampsToCurrentNoEvent", 0, 1, 1, [](Slider& s) { s.SetValue(2); }, 1, {}},
    {"NaNRefused", 0, 1, 0.5f, [](Slider& s) { s.SetValue(std::nanf("")); }, 0.5f, {}},
    {"InfinityClamps", 0, 10, 5, [](Slider& s) { s.SetValue(INFINITY); }, 10, {10}},
    {"WithoutNotify", 0, 1, 0.5f, [](Slider& s) { s.SetValueWithoutNotify(0.1f); }, 0.1f, {}},
    {"NewMaxClampsAndNotifies", 0, 1, 0.8f, [](Slider& s) { s.SetMaxValue(0.5f); }, 0.5f, {0.5f}},
    {"NormalizedValue", 10, 20, 10, [](Slider& s) { s.SetNormalizedValue(0.25f); }, 12.5f, {12.5f}},
    {"TwoChangesTwoEvents", 0, 1, 0, [](Slider& s) { s.SetValue(0.2f); s.SetValue(0.2f); s.SetValue(0.4f); }, 0.4f,
     {0.2f, 0.4f}},
};

class SliderValues : public UIFixture, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderValues, ClampRefuseAndNotifyOnRealChanges) {
  const SliderCase& c = GetParam();
  RectTransform& rt = RectTransform::Create("Slider", nullptr);
  Slider& s = rt.gameObject().AddComponent<Slider>();
  // The limits go before the start value, since changing a limit can clamp the value already
  // stored.
  s.SetMinValue(c.min);
  s.SetMaxValue(c.max);
  s.SetValueWithoutNotify(c.start);
  std::vector<float> events;
  s.onValueChanged.AddListener([&](float v) { events.push_back(v); });
  c.act(s);
  EXPECT_FLOAT_EQ(s.value(), c.expected);
  // An exact comparison of order, number and values.
  EXPECT_EQ(events, c.events);
}

INSTANTIATE_TEST_SUITE_P(Table, SliderValues, ::testing::ValuesIn(kSlider),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIFixture, SliderFollowsPressAndDragAndMovesItsFill) {
  Load("widgets.scene.json");
  Slider* s = Get<Slider>("Canvas/Volume");
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->value(), 0.5f);
  auto* fill = dynamic_cast<RectTransform*>(&Find("Canvas/Volume/FillArea/Fill")->transform());
  // The fill is sized through its anchor, so anchorMax.x mirrors the normalized value.
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.5f);
  std::vector<float> events;
  s->onValueChanged.AddListener([&](float v) { events.push_back(v); });
  // The 400-wide slider spans x 440..840 on the 1280x720 screen.
  Touch(0, TouchPhase::Began, 540, 360);  // on the track at a quarter
  Frame();
  // (540 - 440) / 400 = 0.25; the drag to 740 below gives 300 / 400 = 0.75.
  EXPECT_NEAR(s->value(), 0.25f, 1e-4f);
  Touch(0, TouchPhase::Moved, 740, 360);
  Frame();
  EXPECT_NEAR(s->value(), 0.75f, 1e-4f);
  Touch(0, TouchPhase::Moved, 2000, 360);  // past the end: clamped
  Frame();
  Touch(0, TouchPhase::Ended, 2000, 360);
  Frame();
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
  // Press, drag and clamped drag notify once each. The release at the same spot changes nothing
  // and adds no event.
  EXPECT_EQ(events.size(), 3u);
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 1.0f);
  // Grabbing the handle (now at the right end, x 830..850) does not jump.
  Touch(0, TouchPhase::Began, 835, 360);
  Frame();
  // Read as a track position, 835 would give 395 / 400 = 0.9875, so an unchanged 1.0 proves the
  // handle keeps its grab offset.
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
}

// --- drawing and bad assets --------------------------------------------------------------

TEST_F(UIFixture, MissingFontFallsBackWithOneLogLine) {
  std::vector<std::string> lines;
  // Set before loading, so the message is caught whether it comes from the load or from the first
  // frame.
  log::SetCapture(&lines);
  Load("widgets.scene.json");
  Frame();
  // A second frame shows that the failed lookup is not reported again.
  Frame();
  log::SetCapture(nullptr);
  int fontLines = 0;
  for (const auto& l : lines)
    if (l.find("no_such_font.ttf") != std::string::npos) ++fontLines;
  EXPECT_EQ(fontLines, 1);
  EXPECT_EQ(Get<Text>("Canvas/Caption")->quads().size(), 11u * 4u - 2u * 4u);  // two blanks have no quad
}

TEST_F(UIFixture, MissingSpriteDrawsTheDeviceFallback) {
  NullRenderDevice device(1280, 720);
  // The old system is destroyed first; assigning alone would construct the new one while the old
  // one still used the same world.
  ui.reset();
  ui = std::make_unique<UISystem>(world, &device);
  std::vector<std::string> lines;
  log::SetCapture(&lines);
  Load("widgets.scene.json");
  for (int i = 0; i < 3; ++i) {
    device.BeginFrame(Color::Black());
    Frame();
    device.EndFrame();
  }
  log::SetCapture(nullptr);
  int spriteLines = 0;
  for (const auto& l : lines)
    if (l.find("missing_badge.png") != std::string::npos) ++spriteLines;
  EXPECT_EQ(spriteLines, 1);
  // Asking again for the missing path yields the texture that stands in for it, which is then
  // searched for among the drawn batches.
  const TextureId fallback = ui->resources().Texture("sprites/missing_badge.png");
  EXPECT_TRUE(device.IsTexture(fallback));
  bool drawn = false;
  for (const auto& b : device.Queue().ScreenUIBatches()) drawn = drawn || b.params.texture == fallback;
  EXPECT_TRUE(drawn);
}

struct DrawScene {
  RectTransform* root;
  UIImage* back;
  UIImage* front;
  CanvasGroup* group;
};

// Both images hang under the group, so its alpha multiplies into each. They differ in size, place
// and alpha, which lets tests recognise them in the vertex list.
DrawScene MakeDrawScene() {
  RectTransform& root = RectTransform::Create("Canvas", nullptr);
  root.gameObject().AddComponent<Canvas>();
  RectTransform& groupRt = RectTransform::Create("Group", &root);
  CanvasGroup& group = groupRt.gameObject().AddComponent<CanvasGroup>();
  RectTransform& a = RectTransform::Create("Back", &groupRt);
  a.SetSizeDelta({100, 100});
  UIImage& back = a.gameObject().AddComponent<UIImage>();
  back.color = Color{1, 0, 0, 0.5f};
  RectTransform& b = RectTransform::Create("Front", &groupRt);
  b.SetSizeDelta({10, 10});
  b.SetAnchoredPosition({100, 0});
  UIImage& front = b.gameObject().AddComponent<UIImage>();
  return {&root, &back, &front, &group};
}

TEST_F(UIFixture, ScreenCanvasDrawsInPixelsInSiblingOrderWithGroupAlpha) {
  Input::SetScreenSize(2560, 1440);  // scale 2
  DrawScene s = MakeDrawScene();
  s.group->alpha = 0.5f;
  // Prepare brings layout and meshes up to date; DrawScreen then submits them, so every change
  // below needs a new Prepare first.
  ui->Prepare();
  RenderQueue q;
  q.Begin(Color::Black());
  ui->DrawScreen(q);
  q.Finish();
  ASSERT_EQ(q.UIVertices().size(), 8u);
  // Back: 100x100 reference units at the centre -> 200x200 pixels around (1280, 720).
  float minX = 1e9f, maxX = -1e9f;
  for (size_t i = 0; i < 4; ++i) {
    minX = std::fmin(minX, q.UIVertices()[i].position.x);
    maxX = std::fmax(maxX, q.UIVertices()[i].position.x);
    // Image alpha 0.5 times group alpha 0.5. Red stays 1, so the colour is not multiplied by
    // alpha.
    EXPECT_FLOAT_EQ(q.UIVertices()[i].color.a, 0.25f);
    EXPECT_FLOAT_EQ(q.UIVertices()[i].color.r, 1.0f);
  }
  // 1280 - 50 * 2 = 1180 and 1280 + 50 * 2 = 1380.
  EXPECT_FLOAT_EQ(minX, 1180);
  EXPECT_FLOAT_EQ(maxX, 1380);
  // Front comes second (later sibling drawn on top) and is centred 200 px right.
  EXPECT_FLOAT_EQ(q.UIVertices()[4].position.x, 1470);
  // The front image has alpha 1 of its own. Its left edge at 1470 is 1280 + 100 * 2 - 5 * 2.
  EXPECT_FLOAT_EQ(q.UIVertices()[4].color.a, 0.5f);
  // Moving the front to first place draws it first.
  s.front->transform().SetAsFirstSibling();
  ui->Prepare();
  q.Begin(Color::Black());
  ui->DrawScreen(q);
  q.Finish();
  EXPECT_FLOAT_EQ(q.UIVertices()[0].position.x, 1470);
  // A group at alpha 0 draws nothing but still hits.
  s.group->alpha = 0;
  ui->Prepare();
  // Nothing is generated at all for an invisible group, while the raycast below still finds a
  // graphic at the screen centre.
  EXPECT_TRUE(ui->renderer().vertices().empty());
  EXPECT_NE(ui->events().Raycast(Vector2{1280, 720}).graphic, nullptr);
}

TEST_F(UIFixture, WorldCanvasDrawsWithItsModelMatrixInEveryCameraPass) {
  Load("world.scene.json");
  ui->Prepare();
  RenderQueue q;
  q.Begin(Color::Black());
  ui->DrawWorld(q);  // before any camera: skipped by the queue
  CameraParams cam;
  cam.view = Matrix4::Identity();
  cam.projection = Matrix4::Perspective(60, 16.f / 9.f, 0.1f, 100);
  q.SetCamera(cam);
  ui->DrawWorld(q);
  ui->DrawScreen(q);
  q.Finish();
  // DrawWorld ran twice, but only the call after SetCamera may leave a batch.
  ASSERT_EQ(q.WorldUIBatches().size(), 1u);
  EXPECT_TRUE(q.ScreenUIBatches().empty());
  // Vertices stay in canvas units and the placement in the world travels as the model matrix.
  EXPECT_EQ(q.WorldUIBatches()[0].params.model, Find("WorldCanvas")->transform().localToWorldMatrix());
  // Target is 2x1 canvas units around the canvas origin.
  EXPECT_FLOAT_EQ(q.UIVertices()[0].position.x, -1);
  EXPECT_FLOAT_EQ(q.UIVertices()[0].position.y, 0.5f);
}

TEST_F(UIFixture, LineRendererIsFlatQuadsInLocalUnits) {
  RectTransform& root = RectTransform::Create("Canvas", nullptr);
  root.gameObject().AddComponent<Canvas>();
  RectTransform& rt = RectTransform::Create("Line", &root);
  UILineRenderer& line = rt.gameObject().AddComponent<UILineRenderer>();
  line.points = {{0, 0}, {100, 0}, {100, 50}};
  line.lineWidth = 4;
  ui->Prepare();
  const auto& quads = line.quads();
  ASSERT_EQ(quads.size(), 8u);
  // Segments of length 100 and 50 at width 4 give 400 + 200 = 600, so the corner adds no extra
  // area.
  EXPECT_NEAR(Area(quads), 100 * 4 + 50 * 4, 1e-3f);
  for (const UIVertex& v : quads) EXPECT_FLOAT_EQ(v.position.z, 0);
  EXPECT_FALSE(line.raycastTarget);
  // Half the width is 2, so a point 1.5 from the line hits and one 3 away misses. HitTest answers
  // by geometry even though raycastTarget is off.
  EXPECT_TRUE(line.HitTest({50, 1.5f}));
  EXPECT_FALSE(line.HitTest({50, 3}));
}

TEST_F(UIFixture, SteadyFramesAllocateNothing) {
  if (!test::AllocationCounter::Available()) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
  NullRenderDevice device(1280, 720);
  ui.reset();
  ui = std::make_unique<UISystem>(world, &device);
  Load("routing.scene.json");
  Load("widgets.scene.json");
  // The finger is never lifted, so event processing has a live pointer during the measured frames.
  Input::InjectTouch(0, TouchPhase::Began, Vector2{450, 360});
  // Warm-up: first-time work such as building meshes and growing buffers happens here, before
  // counting starts.
  for (int i = 0; i < 5; ++i) {
    device.BeginFrame(Color::Black());
    Frame();
    device.EndFrame();
  }
  test::AllocationCounter counter;
  for (int i = 0; i < 10; ++i) {
    // The steps are called directly, so the count covers input, events, preparation and drawing
    // only.
    Input::Update(1000 + i);
    ui->events().Process();
    ui->Prepare();
    ui->DrawScreen(device);
  }
  EXPECT_EQ(counter.Count(), 0u);
}

}  // namespace
}  // namespace tv::test
