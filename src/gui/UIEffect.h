#pragma once
// UIEffect: base of the timed interface effects (UIAlpha, UIScale,
// UITransform). A play runs from the effect's start state to its end state
// (forward) or back (backward) over `_duration` seconds; the subclasses
// advance it in their frame tick and say which parts of the shared rules
// they honour (delay countdown, end callback).
//
// Play(delay, forward, onStartAction, onEndAction, keepAction):
//  1. activates the effect's own object;
//  2. marks it playing with `_timer` 0 in the given direction;
//  3. `_delayTimer` = delay, or `_delay` when delay is exactly 0 (a caller
//     cannot ask for "no delay" on an effect configured with one);
//  4. a given callback replaces the stored one; an empty one clears it,
//     unless keepAction, which keeps it;
//  5. calls the stored start callback at once (before the delay);
//  6. when `_resetOnStart`, jumps to the start state of this play
//     (ResetToStart forward, ResetToEnd backward); the new play's progress
//     stays 0 whatever the reset does to `_timer`.
// Callbacks stay stored after they are called, so a replay with keepAction
// reuses them. A callback is called through a copy, so it may replay its own
// effect (and replace the stored callbacks) while it runs.
//
// Durations: a `_duration` of 0 or below ends a play on its first advancing
// frame, with the progress exactly 1 (no division by zero).
//
// Targets are safe handles. An unset target is simply not changed; a target
// that was set but has since been destroyed stops the current play without
// any callback, is logged once (naming the effect and the field) and is
// then treated as unset, so later plays change only what is left.
//
// Serialised fields keep their scene-data names (a leading underscore, as
// in the level data) and the subclasses' target fields are public, so code
// and tests wire an effect the way scene data does.
//
// Main thread only (frame ticks, UI events, sequences).
#include <functional>
#include <string>

#include "platform/engine/Reflection.h"

namespace tv {

using EffectCallback = std::function<void()>;

class UIEffect : public Component {
 public:
  UIEffect() { _resetOnStart = true; }

  virtual void Play(float delay, bool forward, EffectCallback onStartAction, EffectCallback onEndAction,
                    bool keepAction);
  // Ends the current play where it is; nothing is called.
  virtual void Stop();
  // Put the targets into the state at the start / end of a forward play; the
  // base does nothing.
  virtual void ResetToStart() {}
  virtual void ResetToEnd() {}
  // The base does nothing (UIScale plays with delay argument 0, no callbacks).
  virtual void PlayForward() {}
  virtual void PlayBackwards() {}
  // Play(0, true, none, none, false): a hook for trying an effect out.
  void TestPlay();

  float duration() const { return _duration; }
  float delay() const { return _delay; }
  bool isPlaying() const { return _isPlaying; }
  bool isForward() const { return _forward; }
  // Normalised progress: 0 at the start of a play, 1 or more at its end.
  float timer() const { return _timer; }
  float delayTimer() const { return _delayTimer; }
  bool hasStartAction() const { return static_cast<bool>(_onStartAction); }
  bool hasEndAction() const { return static_cast<bool>(_onEndAction); }
  void SetDuration(float seconds) { _duration = seconds; }
  void SetDelay(float seconds) { _delay = seconds; }
  void SetPlayOnStart(bool value) { _playOnStart = value; }
  void SetResetOnStart(bool value) { _resetOnStart = value; }

  static void Reflect(Reflector<UIEffect>& r) {
    r.Field("_duration", &UIEffect::_duration)
        .Field("_delay", &UIEffect::_delay)
        .Field("_playOnStart", &UIEffect::_playOnStart)
        .Field("_resetOnStart", &UIEffect::_resetOnStart)
        .Field("_forward", &UIEffect::_forward)
        .Field("_isPlaying", &UIEffect::_isPlaying)
        .Field("_timer", &UIEffect::_timer)
        .Field("_delayTimer", &UIEffect::_delayTimer)
        .Method("TestPlay", &UIEffect::TestPlay)
        .Method("Stop", &UIEffect::Stop)
        .Method("ResetToStart", &UIEffect::ResetToStart)
        .Method("ResetToEnd", &UIEffect::ResetToEnd)
        .Method("PlayForward", &UIEffect::PlayForward)
        .Method("PlayBackwards", &UIEffect::PlayBackwards);
  }

 protected:
  // Adds this frame's share of the play to `_timer`.
  void AdvanceTimer(float deltaTime);
  // Clears `_isPlaying` and calls the stored end callback, if any.
  void FinishWithEndAction();
  // The live target behind `target`, or nullptr when unset or destroyed
  // (destroyed: logged once, the play stops, the handle is dropped).
  template <typename T> T* LiveTarget(Ref<T>& target, const char* field) {
    if (target.Id() == 0) return nullptr;
    if (T* t = target.Get()) return t;
    LostTarget(field);
    target.Reset();
    return nullptr;
  }

  float _duration = 0.0f;
  float _delay = 0.0f;
  bool _playOnStart = false;
  bool _resetOnStart = true;
  bool _forward = false;
  bool _isPlaying = false;
  float _timer = 0.0f;
  float _delayTimer = 0.0f;
  EffectCallback _onStartAction;
  EffectCallback _onEndAction;

 private:
  void LostTarget(const char* field);
};

}  // namespace tv
