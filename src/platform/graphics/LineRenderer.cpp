/*
 * Stores a polyline's points and answers, by index, where each lies in the world and, by fraction,
 * how wide and what colour the line is there; the indexed methods go through CheckIndex.
 */
#include "platform/graphics/LineRenderer.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/engine/Transform.h"

namespace tv {

void LineRenderer::Reflect(Reflector<LineRenderer>& r) {
  r.Field("positions", &LineRenderer::positions)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor);
}

void LineRenderer::SetPositionCount(int count) { positions.resize(count > 0 ? size_t(count) : 0); }

// The flag is mutable so that const readers can report too, and it is not reset here, so a loop
// over bad indexes logs once per component.
bool LineRenderer::CheckIndex(int index) const {
  if (index >= 0 && index < int(positions.size())) return true;
  if (!_reportedBadIndex) {
    _reportedBadIndex = true;
    LogWarning("LineRenderer on '", gameObject().name, "': point ", index, " of ", positions.size(), "; ignored");
  }
  return false;
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (CheckIndex(index)) positions[size_t(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  return CheckIndex(index) ? positions[size_t(index)] : Vector3::Zero();
}

Vector3 LineRenderer::WorldPoint(int index) const {
  const Vector3 p = GetPosition(index);
  // A bad index gives zero from GetPosition, which in local mode becomes the object's own
  // position.
  return useWorldSpace ? p : transform().TransformPoint(p);
}

float LineRenderer::WidthAt(float t) const {
  // Widths 0.1 and 0.3 at t 0.5 give 0.2.
  const float w = startWidth + (endWidth - startWidth) * Clamp01(t);
  return std::isfinite(w) && w > 0 ? w : 0.0f;
}

Color LineRenderer::ColorAt(float t) const { return Color::Lerp(startColor, endColor, t); }

}  // namespace tv
