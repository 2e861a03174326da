/*
 * Holds the play state the effects share: Play arms it, AdvanceTimer moves it on, and
 * FinishWithEndAction or LostTarget ends it. Of those two, just the first calls the end callback.
 * Stop keeps the progress and callbacks, yet the next Play starts again from 0.
 */
#include "gui/UIEffect.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"

namespace tv {

void UIEffect::Play(float delay, bool forward, EffectCallback onStartAction, EffectCallback onEndAction,
                    bool keepAction) {
  gameObject().SetActive(true);
  _isPlaying = true;
  _timer = 0.0f;
  _forward = forward;
  _delayTimer = delay == 0.0f ? _delay : delay;
  if (onStartAction)
    _onStartAction = std::move(onStartAction);
  else if (!keepAction)
    _onStartAction = nullptr;
  if (onEndAction)
    _onEndAction = std::move(onEndAction);
  else if (!keepAction)
    _onEndAction = nullptr;
  if (_onStartAction) {
    EffectCallback start = _onStartAction;
    start();
  }
  if (_resetOnStart) {
    if (_forward)
      ResetToStart();
    else
      ResetToEnd();
    // ResetToEnd of a slide parks its timer at the end; the play itself
    // still has to run from its beginning.
    _timer = 0.0f;
  }
}

void UIEffect::Stop() { _isPlaying = false; }

void UIEffect::TestPlay() { Play(0.0f, true, nullptr, nullptr, false); }

void UIEffect::AdvanceTimer(float deltaTime) {
  // With a duration of 0.5 s, a 0.1 s frame adds 0.2, so about five such frames complete a play.
  if (_duration > 0.0f)
    _timer += deltaTime / _duration;
  else
    _timer = std::max(_timer, 1.0f);
}

void UIEffect::FinishWithEndAction() {
  // Cleared before the callback, so a Play made inside it stays running.
  _isPlaying = false;
  if (_onEndAction) {
    EffectCallback end = _onEndAction;
    end();
  }
}

void UIEffect::LostTarget(const char* field) {
  _isPlaying = false;
  LogWarning(TypeName(), " on '", gameObject().name, "': its ", field,
             " target was destroyed; the effect stops and leaves it out from now on");
}

}  // namespace tv
