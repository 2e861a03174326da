/*
 * Builds the quads of a coloured or textured rectangle, whole or partly filled. BuildQuads hands
 * the component's fields to the static BuildFilled, which emits a box for straight fills and a fan
 * of triangles round the centre for radial ones. Both go through QuadBuilder, so UVs come from the
 * full rect whatever part is drawn. OnBuilt and InputsChanged keep the record that tells when the
 * fill has changed.
 */
#include "platform/ui/UIImage.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/math/Scalar.h"
#include "platform/ui/UIResources.h"

namespace tv {

// Reflect exposes the field itself, past SetFillAmount, so it is checked on reading: a non-finite
// value counts as full.
float UIImage::fillAmount() const { return std::isfinite(_fillAmount) ? Clamp01(_fillAmount) : 1.0f; }

void UIImage::SetFillAmount(float amount) {
  if (std::isnan(amount)) {
    LogWarning("UI: image '", gameObject().name, "' refused a fill amount of NaN; it stays at ", fillAmount());
    return;
  }
  _fillAmount = Clamp01(amount);
}

TextureId UIImage::ResolveTexture(UIResources& resources) { return resources.Texture(sprite); }

namespace {

struct QuadBuilder {
  const UIRect& r;
  Color color;
  std::vector<UIVertex>& out;

  // v is flipped, so the top edge gets 0; a side of zero size gives 0 instead of dividing by zero.
  UIVertex V(float x, float y) const {
    const float u = r.width != 0 ? (x - r.x) / r.width : 0.0f;
    const float v = r.height != 0 ? 1.0f - (y - r.y) / r.height : 0.0f;
    return UIVertex{Vector3{x, y, 0}, Vector2{u, v}, color};
  }
  // Axis-aligned box, corners top-left, top-right, bottom-right, bottom-left.
  void Box(float x0, float y0, float x1, float y1) {
    if (x1 <= x0 || y1 <= y0) return;
    out.push_back(V(x0, y1));
    out.push_back(V(x1, y1));
    out.push_back(V(x1, y0));
    out.push_back(V(x0, y0));
  }
  // The last corner is repeated so that a triangle takes four vertices, as a box does.
  void Triangle(Vector2 a, Vector2 b, Vector2 c) {
    out.push_back(V(a.x, a.y));
    out.push_back(V(b.x, b.y));
    out.push_back(V(c.x, c.y));
    out.push_back(V(c.x, c.y));
  }
};

// Where the ray from the centre at `deg` leaves the rect.
Vector2 Boundary(const UIRect& r, float deg) {
  const Vector2 c = r.center();
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  const float dx = std::cos(deg * DEG2RAD), dy = std::sin(deg * DEG2RAD);
  // The nearer side wins: in a 100 x 50 rect at 45 degrees, t is the smaller of 70.7 and 35.4,
  // which lands 25 right of and 25 above the centre.
  float t = 1e30f;
  if (std::fabs(dx) > 1e-7f) t = std::fmin(t, hw / std::fabs(dx));
  if (std::fabs(dy) > 1e-7f) t = std::fmin(t, hh / std::fabs(dy));
  return {c.x + dx * t, c.y + dy * t};
}

float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360.0f : a;
}

}  // namespace

void UIImage::BuildFilled(const UIRect& r, ImageType type, FillMethod method, int origin, bool clockwise,
                          float amount, Color color, std::vector<UIVertex>& out) {
  QuadBuilder q{r, color, out};
  const float f = std::isfinite(amount) ? Clamp01(amount) : 1.0f;
  if (type == ImageType::Simple || f >= 1.0f) {
    q.Box(r.xMin(), r.yMin(), r.xMax(), r.yMax());
    return;
  }
  if (f <= 0.0f) return;
  switch (method) {
    case FillMethod::Horizontal:
      if ((origin & 1) == 0)
        q.Box(r.xMin(), r.yMin(), r.xMin() + r.width * f, r.yMax());
      else
        q.Box(r.xMax() - r.width * f, r.yMin(), r.xMax(), r.yMax());
      return;
    case FillMethod::Vertical:
      if ((origin & 1) == 0)
        q.Box(r.xMin(), r.yMin(), r.xMax(), r.yMin() + r.height * f);
      else
        q.Box(r.xMin(), r.yMax() - r.height * f, r.xMax(), r.yMax());
      return;
    case FillMethod::Radial360: {
      if (r.width <= 0 || r.height <= 0) return;
      static constexpr float START[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
      // Maps any int to 0..3, negatives too: -1 becomes 3, the left.
      const float start = START[((origin % 4) + 4) % 4];
      const float sweep = 360.0f * f;
      const float dir = clockwise ? -1.0f : 1.0f;
      const Vector2 c = r.center();
      // Corners inside the sweep, ordered by how far along the sweep they lie.
      const float hw = r.width * 0.5f, hh = r.height * 0.5f;
      float along[4];
      int n = 0;
      const float cornerDeg[4] = {std::atan2(hh, hw) * RAD2DEG, std::atan2(hh, -hw) * RAD2DEG,
                                  std::atan2(-hh, -hw) * RAD2DEG, std::atan2(-hh, hw) * RAD2DEG};
      for (float cd : cornerDeg) {
        // For a square filled to 0.5 clockwise from the bottom, the corners lie 225, 135, 45 and
        // 315 degrees along, so 135 and 45 fall inside the sweep of 180. The strict bounds skip a
        // corner at either end, which would only add an empty triangle.
        const float a = Wrap360((cd - start) * dir);
        if (a > 0.0f && a < sweep) along[n++] = a;
      }
      // The corners are listed anticlockwise, so a clockwise sweep finds them out of order;
      // sorted, 45, 135 and the end at 180 give three triangles.
      for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && along[j - 1] > along[j]; --j) std::swap(along[j - 1], along[j]);
      Vector2 prev = Boundary(r, start);
      for (int i = 0; i <= n; ++i) {
        const float a = i < n ? along[i] : sweep;
        const Vector2 next = Boundary(r, start + dir * a);
        // Swapping the two outer points keeps the same winding for both directions.
        if (clockwise)
          q.Triangle(c, prev, next);
        else
          q.Triangle(c, next, prev);
        prev = next;
      }
      return;
    }
  }
}

void UIImage::BuildQuads(UIResources&, std::vector<UIVertex>& out) {
  BuildFilled(rect(), type, fillMethod, fillOrigin, fillClockwise, fillAmount(), Color{color.r, color.g, color.b, 1},
              out);
}

// The sprite is left out, as it does not affect the quads. The recorded amount starts at -1, which
// fillAmount() never returns, so the first check reports a change.
bool UIImage::InputsChanged() const {
  return _built.type != type || _built.method != fillMethod || _built.origin != fillOrigin ||
         _built.clockwise != fillClockwise || _built.amount != fillAmount();
}

void UIImage::OnBuilt() { _built = Built{type, fillMethod, fillOrigin, fillClockwise, fillAmount()}; }

}  // namespace tv
