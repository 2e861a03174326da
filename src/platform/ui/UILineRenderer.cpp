/*
 * Draws a polyline as one quad per segment and tests points against the same segments. BuildQuads
 * and HitTest must count segments alike, or hits would not match what is drawn. OnBuilt copies the
 * points, width and loop flag, and InputsChanged compares them with the current ones.
 */
#include "platform/ui/UILineRenderer.h"

#include <cmath>

namespace tv {

namespace {
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a;
  const float len2 = Vector2::Dot(ab, ab);
  // Limited to the segment's ends below: for a (0, 0), b (10, 0) and p (13, 4), t = 1.3 becomes 1
  // and the distance is 5. When a and b coincide, t is 0 and the distance is to a.
  float t = len2 > 0 ? Vector2::Dot(p - a, ab) / len2 : 0.0f;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return Vector2::Distance(p, a + ab * t);
}
}  // namespace

void UILineRenderer::BuildQuads(UIResources&, std::vector<UIVertex>& out) {
  const float half = (std::isfinite(lineWidth) && lineWidth > 0 ? lineWidth : 0.0f) * 0.5f;
  if (half <= 0 || points.size() < 2) return;
  const Color c{color.r, color.g, color.b, 1};
  // Two points are not closed, as the loop would draw the same line twice.
  const size_t segments = loop && points.size() > 2 ? points.size() : points.size() - 1;
  for (size_t i = 0; i < segments; ++i) {
    const Vector2 a = points[i], b = points[(i + 1) % points.size()];
    const Vector2 d = b - a;
    const float len = d.Magnitude();
    if (!(len > 0)) continue;
    // Perpendicular to the segment with length half: along (10, 0) at width 4 it is (0, 2), so the
    // quad reaches 2 to each side.
    const Vector2 n{-d.y / len * half, d.x / len * half};
    out.push_back(UIVertex{Vector3{a.x + n.x, a.y + n.y, 0}, Vector2{0, 0}, c});
    out.push_back(UIVertex{Vector3{b.x + n.x, b.y + n.y, 0}, Vector2{1, 0}, c});
    out.push_back(UIVertex{Vector3{b.x - n.x, b.y - n.y, 0}, Vector2{1, 1}, c});
    out.push_back(UIVertex{Vector3{a.x - n.x, a.y - n.y, 0}, Vector2{0, 1}, c});
  }
}

bool UILineRenderer::HitTest(Vector2 p) const {
  const float half = lineWidth * 0.5f;
  if (points.size() < 2) return false;
  const size_t segments = loop && points.size() > 2 ? points.size() : points.size() - 1;
  for (size_t i = 0; i < segments; ++i)
    if (SegmentDistance(p, points[i], points[(i + 1) % points.size()]) <= half) return true;
  return false;
}

bool UILineRenderer::InputsChanged() const {
  // The sizes are compared first, so the loop below can index both arrays.
  if (_builtWidth != lineWidth || _builtLoop != loop || _builtPoints.size() != points.size()) return true;
  for (size_t i = 0; i < points.size(); ++i)
    if (points[i].x != _builtPoints[i].x || points[i].y != _builtPoints[i].y) return true;
  return false;
}

void UILineRenderer::OnBuilt() {
  _builtPoints.assign(points.begin(), points.end());
  _builtWidth = lineWidth;
  _builtLoop = loop;
}

}  // namespace tv
