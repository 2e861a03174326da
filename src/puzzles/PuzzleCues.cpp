/*
 * Builds the sprite paths and small image objects that let puzzle lines be told apart without
 * colour. ShowPattern finds or makes the pattern image under a segment's line and switches it on
 * or off. The image is found again by its object name, so no list of patterns is kept here.
 */
#include "puzzles/PuzzleCues.h"

#include <algorithm>
#include <cmath>

#include "core/GameSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILineRenderer.h"

namespace tv::cues {

namespace {

constexpr int KINDS = 8;  // the art repeats after eight lines
std::string Art(const std::string& file) { return "generated/textures/" + file; }
// Wraps a line number into 1 to KINDS, also for zero or less: 8 stays 8, 9 gives 1, 0 gives 8. The
// second modulo is needed because C++ keeps the sign of a negative remainder.
int Kind(int line) { return ((line - 1) % KINDS + KINDS) % KINDS + 1; }

RectTransform* Child(Transform& parent, const char* name) {
  for (size_t i = 0; i < parent.childCount(); ++i)
    if (Transform* c = parent.GetChild(i); c && c->gameObject().name == name) return dynamic_cast<RectTransform*>(c);
  return nullptr;
}

}  // namespace

bool On() {
  const GameSettings* settings = GameSettings::Instance();
  return settings && settings->comfort.symbolsOnLines;
}

std::string SymbolSprite(int line) { return Art("cue_symbol_" + std::to_string(Kind(line)) + ".png"); }
std::string PatternSprite(int line, bool vertical) {
  return Art("cue_pattern_" + std::to_string(Kind(line)) + (vertical ? "_v.png" : "_h.png"));
}
std::string PressedSprite() { return Art("cue_pressed.png"); }
std::string MarkSprite(bool success) { return Art(success ? "cue_tick.png" : "cue_cross.png"); }

Color PatternColor(Color line) {
  // Pure yellow comes to about 0.93 and gets the dark pattern, pure blue to 0.07 and gets the
  // white one.
  const float luminance = 0.2126f * line.r + 0.7152f * line.g + 0.0722f * line.b;
  return luminance > 0.45f ? Color{0.08f, 0.08f, 0.08f, 0.7f} : Color{1, 1, 1, 0.8f};
}

UIImage* MakeImage(RectTransform& parent, const char* name, const std::string& sprite, Vector2 size) {
  RectTransform& rt = RectTransform::Create(name, &parent);
  // With both anchors on the parent's pivot, the anchored position is an offset from that pivot;
  // ShowPattern uses this to move the image to the line's midpoint.
  rt.SetAnchorMin(parent.pivot());
  rt.SetAnchorMax(parent.pivot());
  rt.SetPivot({0.5f, 0.5f});
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition({0, 0});
  rt.SetLocalScale({1, 1, 1});
  UIImage& image = rt.gameObject().AddComponent<UIImage>();
  image.raycastTarget = false;
  image.SetSprite(sprite);
  return &image;
}

void ShowPattern(const LineSegment& segment, bool shown, Color lineColor) {
  UILineRenderer* line = segment.myLine.Get();
  if (!line || line->gameObject().IsDestroyed()) return;
  auto* parent = dynamic_cast<RectTransform*>(&line->transform());
  if (!parent) return;
  RectTransform* pattern = Child(*parent, PATTERN_NAME);
  if (!shown) {
    if (pattern) pattern->gameObject().SetActive(false);
    return;
  }
  // Made once and then toggled, so size and colour stay as first shown. Points (-12, 0) and (10,
  // 0) with width 20 give a 22 by 20 image centred at (-1, 0).
  if (!pattern) {
    if (line->points.size() < 2) return;
    const Vector2 a = line->points.front(), b = line->points.back();
    const bool vertical = std::fabs(a.x - b.x) < std::fabs(a.y - b.y);
    const float along = vertical ? std::fabs(a.y - b.y) : std::fabs(a.x - b.x);
    const Vector2 size = vertical ? Vector2{line->lineWidth, along} : Vector2{along, line->lineWidth};
    UIImage* image = MakeImage(*parent, PATTERN_NAME, PatternSprite(segment.index, vertical), size);
    image->SetColor(PatternColor(lineColor));
    pattern = dynamic_cast<RectTransform*>(&image->transform());
    pattern->SetAnchoredPosition((a + b) * 0.5f);
  }
  pattern->gameObject().SetActive(true);
}

}  // namespace tv::cues
