#pragma once
// LineRenderer: a polyline through two or more points, drawn by the render
// system as camera-facing strips (one quad per segment) in every camera, or
// as one-pixel lines when the width is 0. Width and colour run from the
// start values to the end values along the points; each segment takes the
// values at its middle.
//
// Points are world positions when useWorldSpace is true, else local to the
// object's transform (moved, turned and scaled with it). Widths are metres
// and are not scaled by the transform.
//
// Scene data: {"type": "LineRenderer", "positions": [[x,y,z], ...],
//   "useWorldSpace": true, "startWidth": 0.1, "endWidth": 0.1,
//   "startColor": [1,1,1,1], "endColor": [1,1,1,1]}
// Fewer than two points draw nothing.
#include <vector>

#include "platform/engine/Reflection.h"

namespace tv {

class LineRenderer : public Component {
  TV_COMPONENT(LineRenderer)
 public:
  std::vector<Vector3> positions;
  bool useWorldSpace = true;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 1};

  static void Reflect(Reflector<LineRenderer>& r);

  int positionCount() const { return int(positions.size()); }
  // New points are at the origin; negative counts as 0.
  void SetPositionCount(int count);
  // Out-of-range indexes are logged once per line and ignored (Get gives zero).
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& points) { positions = points; }
  void SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
  }
  void SetColors(Color start, Color end) {
    startColor = start;
    endColor = end;
  }

  // Point i in world space.
  Vector3 WorldPoint(int index) const;
  // Width and colour at fraction t (0 = first point, 1 = last) of the line.
  float WidthAt(float t) const;
  Color ColorAt(float t) const;

 private:
  bool CheckIndex(int index) const;
  mutable bool _reportedBadIndex = false;
};

}  // namespace tv
