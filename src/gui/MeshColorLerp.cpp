/*
 * Splits a blend between LerpColor, which captures both end colours and rewinds the timer, and
 * Update, which runs the timer up to 1 and writes the colour. Both go through UsableRenderer
 * before they touch the material.
 */
#include "gui/MeshColorLerp.h"

#include "platform/base/Log.h"
#include "platform/engine/Time.h"
#include "platform/math/Scalar.h"

namespace tv {

MeshRenderer* MeshColorLerp::UsableRenderer() {
  MeshRenderer* renderer = _renderer.Get();
  if (renderer && _materialIndex >= 0 && _materialIndex < renderer->materialCount()) return renderer;
  if (!_reported) {
    _reported = true;
    if (!renderer)
      LogWarning("MeshColorLerp on '", gameObject().name, "': no mesh renderer (unset or destroyed); colour blends do nothing");
    else
      LogWarning("MeshColorLerp on '", gameObject().name, "': material index ", _materialIndex, " is outside the renderer's ",
                 renderer->materialCount(), " materials; colour blends do nothing");
  }
  return nullptr;
}

void MeshColorLerp::LerpColor(bool toEnd) {
  MeshRenderer* renderer = UsableRenderer();
  if (!renderer) return;
  _timer = 0.0f;
  _startColor = renderer->GetColor(_materialIndex, _materialProperty);
  _targetColor = toEnd ? _to : _from;
}

void MeshColorLerp::Update() {
  if (_timer >= 1.0f) return;
  MeshRenderer* renderer = UsableRenderer();
  if (!renderer) {
    // Ends the blend, so it does not resume by itself if the renderer becomes usable later.
    _timer = 1.0f;
    return;
  }
  // With a duration of 2 and frames of 0.5 s the timer goes 0.25, 0.5, 0.75, 1.
  _timer = _duration > 0.0f ? _timer + Time::deltaTime / _duration : 1.0f;
  renderer->SetColor(_materialIndex, _materialProperty, Color::Lerp(_startColor, _targetColor, Clamp01(_timer)));
}

}  // namespace tv
