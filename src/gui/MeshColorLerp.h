#pragma once
// MeshColorLerp: blends one colour property of one of a mesh renderer's
// materials towards `_to` (LerpColor(true)) or `_from` (LerpColor(false)).
//
// A blend starts from the property's current value, so a blend interrupted
// by the opposite call turns back smoothly from where it is, taking a full
// `_duration` again. While `_timer` < 1 each frame advances it by the
// frame's time over `_duration` and writes the linear blend (weight clamped
// to 0..1) into the renderer's own copy of that material: the shared
// material and other renderers never change. A duration of 0 or below
// finishes on the first frame. Never asked to blend (`_timer` starts at 1),
// it leaves the material alone.
//
// Bad data: an unset or destroyed renderer, or a material index outside the
// renderer's slots, is logged once per component and the blend does nothing.
// Main thread only.
#include <string>

#include "platform/engine/Reflection.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/math/Color.h"

namespace tv {

class MeshColorLerp : public Component {
  TV_COMPONENT(MeshColorLerp)
 public:
  Ref<MeshRenderer> _renderer;
  int _materialIndex = 0;
  std::string _materialProperty = "_Color";
  Color _from{1, 1, 1, 1};
  Color _to{1, 1, 1, 1};
  float _duration = 0.0f;

  void LerpColor(bool toEnd);

  float timer() const { return _timer; }
  Color startColor() const { return _startColor; }
  Color targetColor() const { return _targetColor; }

  static void Reflect(Reflector<MeshColorLerp>& r) {
    r.Field("_renderer", &MeshColorLerp::_renderer)
        .Field("_materialIndex", &MeshColorLerp::_materialIndex)
        .Field("_materialProperty", &MeshColorLerp::_materialProperty)
        .Field("_from", &MeshColorLerp::_from)
        .Field("_to", &MeshColorLerp::_to)
        .Field("_duration", &MeshColorLerp::_duration)
        .Method("LerpColor", &MeshColorLerp::LerpColor);
  }

 protected:
  void Update() override;

 private:
  // The renderer when it and the material index are usable; else logged
  // once and nullptr.
  MeshRenderer* UsableRenderer();

  float _timer = 1.0f;
  Color _startColor{};
  Color _targetColor{};
  bool _reported = false;
};

}  // namespace tv
