/*
 * Runs the tutorial as coroutine sequences, one step at a time: step 0 teaches looking and
 * walking, step 1 guides the player through a lines puzzle. Init stops what is running, records
 * the step and starts its sequence; the controls sequence ends by calling Init for the next step.
 * Scene callbacks registered in Start supply the scene the puzzle step searches and stop a running
 * step when it unloads. Finger animations are chained strokes kept in _loops, filled by the
 * sequence that uses them. Effect callbacks hold Ref handles, so a late one finds null if its
 * object is gone.
 */
#include "gui/TutorialManager.h"

#include <cmath>
#include <cstdint>

#include "core/GameSettings.h"
#include "core/SceneNames.h"
#include "gui/GameGUI.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "puzzles/PuzzleLines.h"
#include "world/PlayerController.h"

namespace tv {

namespace {

void SetActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* o = object.Get()) o->SetActive(active);
}

// Plays the effect when it is there; without it the end step runs at once,
// so what the fade would have ended (a finger's strokes, a hint) still ends.
template <typename E> void PlayOr(const Ref<E>& effect, bool forward, EffectCallback onEnd) {
  if (E* e = effect.Get()) {
    e->Play(0, forward, nullptr, std::move(onEnd), false);
  } else if (onEnd) {
    onEnd();
  }
}

template <typename E> void StopEffect(const Ref<E>& effect) {
  if (E* e = effect.Get()) e->Stop();
}

// The object at "Root/child/path" inside one scene, or null.
GameObject* FindInScene(Scene* scene, std::string_view path) {
  if (!scene) return nullptr;
  // Only the part before the first slash is matched against root names: "Root/a/b" splits into
  // "Root" and "a/b". Without a slash the whole path is the root's name and the root itself is the
  // result.
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (GameObject* root : scene->roots) {
    if (root->name != rootName) continue;
    if (slash == std::string_view::npos) return root;
    // A root with the right name but without the child does not end the search, since another root
    // may share the name.
    if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

GameObject* FirstChild(GameObject* o) {
  Transform* t = o ? o->transform().GetChild(0) : nullptr;
  return t ? &t->gameObject() : nullptr;
}

template <typename T> T* ComponentOf(GameObject* o) { return o ? o->GetComponent<T>() : nullptr; }

}  // namespace

void TutorialManager::Start() {
  SetActive(_lookStepGO, false);
  SceneManager& scenes = World::Current().sceneManager();
  // The puzzle step waits on gameSceneLoaded, which OnSceneLoaded sets, so this subscription has
  // to exist before the tutorial scene loads.
  scenes.AddSceneLoaded(this, "TutorialManager.OnSceneLoaded", [this](SceneHandle scene) { OnSceneLoaded(scene); });
  scenes.AddSceneUnloaded(this, "TutorialManager.OnSceneUnloaded",
                          [this](SceneHandle scene) { OnSceneUnloaded(scene); });
}

void TutorialManager::OnSceneLoaded(SceneHandle scene) {
  if (!scene_names::IsTutorialScene(scene.name())) return;
  gameSceneLoaded = true;
  _tutorialScene = scene;
}

void TutorialManager::OnSceneUnloaded(SceneHandle scene) {
  // Compares with the handle stored at load, so unloading another scene leaves the step running.
  if (scene != _tutorialScene) return;
  // The level is going away, so the controls are not handed back.
  StopStep(false);
  _tutorialScene = SceneHandle{};
}

// A non-zero id can belong to a sequence that has already finished by itself, hence the second
// check.
bool TutorialManager::stepRunning() const { return _stepSequence != 0 && IsSequenceRunning(_stepSequence); }

void TutorialManager::Init(int step) {
  // Must come before currentStep changes, because StopStep reads the old value to decide whether
  // to give the controls back. Any step other than 0 and 1 is recorded but starts nothing.
  StopStep(true);
  currentStep = step;
  if (step == 1) {
    _stepSequence = StartSequence(IE_UpdatePuzzleStep());
  } else if (step == 0) {
    if (GameGUI* gui = GameGUI::Instance()) gui->HideGameGUI();
    _stepSequence = StartSequence(IE_UpdateControlsStep());
  }
}

void TutorialManager::StopStep(bool giveHudBack) {
  // A sequence that ended by itself needs only its id cleared; the fades it started last are left
  // to play out and run their end callbacks.
  if (!stepRunning()) {
    _stepSequence = 0;
    return;
  }
  LogInfo("TutorialManager: the tutorial step ", currentStep, " still running is stopped");
  // A controls step cut short in its level must not leave the player without controls.
  if (giveHudBack && currentStep == 0) {
    GameGUI* gui = GameGUI::Instance();
    if (gui && gui->IsLevelLoaded()) {
      gui->ShowPauseButton();
      if (LookPad* pad = _lookPad.Get()) pad->gameObject().SetActive(true);
      if (MoveJoystick* joy = _moveJoy.Get()) joy->gameObject().SetActive(true);
    }
  }
  // The sequence is stopped before its effects, so it cannot resume and start another loop or fade
  // after the clean-up.
  StopSequence(_stepSequence);
  _stepSequence = 0;
  for (size_t id = 0; id < LOOP_COUNT; ++id) StopLoop(static_cast<LoopId>(id));
  for (const Ref<UIAlpha>* fade : {&_tutorialHintHowToEffect, &_tutorialHintHowIconEffect, &_tutorialHintLookEffect,
                                   &_tutorialHintMoveEffect, &_lookFingerAlpha, &_moveFingerAlpha,
                                   &_firstFingerAlpha, &_secondFingerAlpha})
    StopEffect(*fade);
  SetActive(_howToStepGO, false);
  SetActive(_lookStepGO, false);
  SetActive(_moveStepGO, false);
  SetActive(_firstFinger, false);
  SetActive(_secondFinger, false);
  // The controls must not stay half faded in the levels after this one.
  for (const Ref<UIAlpha>* fade : {&_lookPadAlpha, &_moveJoyAlpha})
    if (UIAlpha* a = fade->Get()) {
      // Stopped first, so that a running fade does not move the value away from the end state
      // again.
      a->Stop();
      a->ResetToEnd();
    }
  _lookProgress = 0.0f;
  _moveProgress = 0.0f;
}

// --- finger loops --------------------------------------------------------------------------------

void TutorialManager::StartLoop(LoopId id) {
  // A loop whose strokes are all missing has a count of 0 and is not started.
  if (_loops[id].count > 0) PlayStroke(id, 0, true);
}

void TutorialManager::PlayStroke(LoopId id, size_t index, bool first) {
  // Plays one stroke and starts the next from its end callback, so the loop needs no per-frame
  // update here. With three strokes the index goes 0, 1, 2, 0; a single stroke follows itself. The
  // chain runs until StopLoop, or ends when the next stroke turns out to be destroyed.
  FingerLoop& loop = _loops[id];
  // Also covers a count of 0, which would otherwise reach the modulo below as a divisor.
  if (index >= loop.count) return;
  UITransform* stroke = loop.strokes[index].Get();
  if (!stroke) return;
  const Ref<TutorialManager> self = this;
  // Two 32-bit words beside the handle: the callback stays inside std::function's own storage.
  const std::uint32_t loopId = static_cast<std::uint32_t>(id);
  const std::uint32_t next = static_cast<std::uint32_t>((index + 1) % loop.count);
  EffectCallback onEnd = [self, loopId, next] {
    if (TutorialManager* m = self.Get()) m->PlayStroke(static_cast<LoopId>(loopId), next, false);
  };
  // Later plays pass no start callback: the stored one is kept and runs at every cycle.
  stroke->Play(0, true, first && index == 0 ? loop.onCycleStart : EffectCallback{}, std::move(onEnd), true);
}

void TutorialManager::StopLoop(LoopId id) {
  // Stops the whole set, because the loop does not record which stroke is playing.
  for (size_t i = 0; i < _loops[id].count; ++i) StopEffect(_loops[id].strokes[i]);
}

namespace {

// The strokes that are there, in order; one line for each that is not.
template <size_t N>
size_t CollectStrokes(std::array<Ref<UITransform>, 3>& out, const std::array<std::pair<const char*, Ref<UITransform>>, N>& in) {
  // Present strokes are packed to the front, so PlayStroke meets no gaps: if the first of two is
  // missing, the second lands at index 0 and the count is 1.
  size_t count = 0;
  for (const auto& [name, stroke] : in) {
    if (stroke) {
      out[count++] = stroke;
    } else {
      LogWarning("TutorialManager: no ", name, "; that stroke of the finger is left out");
    }
  }
  // Clears the slots past the count, so no stroke from an earlier run stays behind.
  for (size_t i = count; i < out.size(); ++i) out[i] = nullptr;
  return count;
}

}  // namespace

void TutorialManager::ReportMissingControlsData() const {
  // Only reports: the sequence tests these references again where it uses them. The finger strokes
  // are not listed because CollectStrokes logs those.
  const std::pair<const char*, bool> fields[] = {
      {"_howToStepGO", bool(_howToStepGO)},
      {"_lookStepGO", bool(_lookStepGO)},
      {"_moveStepGO", bool(_moveStepGO)},
      {"_lookPad", bool(_lookPad)},
      {"_moveJoy", bool(_moveJoy)},
      {"_tutorialHintHowToEffect", bool(_tutorialHintHowToEffect)},
      {"_tutorialHintHowIconEffect", bool(_tutorialHintHowIconEffect)},
      {"_tutorialHintLookEffect", bool(_tutorialHintLookEffect)},
      {"_tutorialHintMoveEffect", bool(_tutorialHintMoveEffect)},
      {"_lookPadAlpha", bool(_lookPadAlpha)},
      {"_moveJoyAlpha", bool(_moveJoyAlpha)},
      {"_lookFingerAlpha", bool(_lookFingerAlpha)},
      {"_moveFingerAlpha", bool(_moveFingerAlpha)},
      {"_lookFillBar", bool(_lookFillBar)},
      {"_moveFillBar", bool(_moveFillBar)},
  };
  for (const auto& [name, present] : fields)
    if (!present) LogWarning("TutorialManager: ", name, " is not set; the controls step runs without it");
}

// --- the controls step ---------------------------------------------------------------------------

Sequence TutorialManager::IE_UpdateControlsStep() {
  ReportMissingControlsData();
  // Strokes are collected again on each run, so the loops follow what the fields hold now.
  FingerLoop& look = _loops[LOOK_LOOP];
  look.count = CollectStrokes<2>(look.strokes, {{{"_lookFingerXEffect", _lookFingerXEffect},
                                                {"_lookFingerYEffect", _lookFingerYEffect}}});
  look.onCycleStart = nullptr;
  FingerLoop& move = _loops[MOVE_LOOP];
  move.count = CollectStrokes<2>(move.strokes, {{{"_moveFingerXEffect", _moveFingerXEffect},
                                                {"_moveFingerYEffect", _moveFingerYEffect}}});
  move.onCycleStart = nullptr;
  const Ref<TutorialManager> self = this;

  // 1-2: the how-to hint, shown whole (a second run finds it faded out), then faded out.
  SetActive(_howToStepGO, true);
  if (UIAlpha* howTo = _tutorialHintHowToEffect.Get()) howTo->ResetToEnd();
  if (UIAlpha* icon = _tutorialHintHowIconEffect.Get()) icon->Play(0, true, nullptr, nullptr, false);
  co_await Seconds(HOW_TO_SECONDS);
  if (UIAlpha* howTo = _tutorialHintHowToEffect.Get()) howTo->Play(0, false, nullptr, nullptr, false);
  co_await Seconds(HOW_TO_FADE_SECONDS);

  // 3-5: look around.
  SetActive(_lookStepGO, true);
  if (UIAlpha* hint = _tutorialHintLookEffect.Get()) hint->Play(0, true, nullptr, nullptr, false);
  if (LookPad* pad = _lookPad.Get()) pad->gameObject().SetActive(true);
  if (UIAlpha* padAlpha = _lookPadAlpha.Get()) padAlpha->Play(0, true, nullptr, nullptr, false);
  StartLoop(LOOK_LOOP);
  co_await Seconds(HINT_SETTLE_SECONDS);
  // Measuring starts after the settle wait, so looking around while the hint appears does not
  // count. The mouse's starting position is taken here for the same reason.
  _lookProgress = 0.0f;
  bool fingerHidden = false;
  bool hadMouse = Input::mousePresent();
  Vector2 lastMouse = hadMouse ? Input::mousePosition() : Vector2{};
  while (_lookProgress < 1.0f) {
    co_await EndOfFrame{};
    float x = Input::GetAxis(LookPad::LOOK_X);
    float y = Input::GetAxis(LookPad::LOOK_Y);
    // While a mouse is present its movement replaces the axis values instead of adding to them.
    if (Input::mousePresent()) {
      const Vector2 mouse = Input::mousePosition();
      // A mouse that appears mid-step starts from where it is, not from zero.
      const Vector2 delta = hadMouse ? mouse - lastMouse : Vector2{};
      x = delta.x * MOUSE_PIXELS_TO_AXIS;
      y = delta.y * MOUSE_PIXELS_TO_AXIS;
      lastMouse = mouse;
      hadMouse = true;
    }
    // Absolute values are summed, so turning back and forth adds progress instead of cancelling
    // out.
    _lookProgress += (std::fabs(x) + std::fabs(y)) * LOOK_PROGRESS_PER_AXIS;
    if (UIImage* bar = _lookFillBar.Get()) bar->SetFillAmount(_lookProgress);
    // The flag lets this happen once; otherwise each later frame would start the fade again. The
    // loop stops in the end callback, so the finger keeps moving while it fades.
    if (_lookProgress > FINGER_FADE_PROGRESS && !fingerHidden) {
      fingerHidden = true;
      PlayOr(_lookFingerAlpha, false, [self] {
        if (TutorialManager* m = self.Get()) m->StopLoop(LOOK_LOOP);
      });
    }
  }

  // 6: the look hint goes.
  const Ref<GameObject> lookStep = _lookStepGO;
  PlayOr(_tutorialHintLookEffect, false, [lookStep] { SetActive(lookStep, false); });
  // The pad is faded out but its object stays active; the end of the step fades it back in.
  if (UIAlpha* padAlpha = _lookPadAlpha.Get()) padAlpha->Play(0, false, nullptr, nullptr, false);
  co_await Seconds(HINT_OUT_SECONDS);

  // 7-9: walk.
  SetActive(_moveStepGO, true);
  if (UIAlpha* hint = _tutorialHintMoveEffect.Get()) hint->Play(0, true, nullptr, nullptr, false);
  if (MoveJoystick* joy = _moveJoy.Get()) joy->gameObject().SetActive(true);
  if (UIAlpha* joyAlpha = _moveJoyAlpha.Get()) joyAlpha->Play(0, true, nullptr, nullptr, false);
  StartLoop(MOVE_LOOP);
  co_await Seconds(HINT_SETTLE_SECONDS);
  _moveProgress = 0.0f;
  fingerHidden = false;
  bool hadPlayer = false;
  Vector3 lastPosition{};
  // The walk is measured from where the body stands now. Without a player yet, hadPlayer stays
  // false and the loop takes its origin from the first body it sees.
  if (PlayerController* player = PlayerController::Instance())
    if (Transform* body = player->PlayerTransform()) {
      lastPosition = body->position();
      hadPlayer = true;
    }
  while (_moveProgress < 1.0f) {
    co_await EndOfFrame{};
    PlayerController* player = PlayerController::Instance();
    Transform* body = player ? player->PlayerTransform() : nullptr;
    // Goes back to the wait at the top, so a missing player holds the step up instead of ending
    // it.
    if (!body) continue;
    const Vector3 position = body->position();
    // The first body seen only sets where the walk is measured from.
    const Vector3 d = hadPlayer ? position - lastPosition : Vector3{};
    lastPosition = position;
    hadPlayer = true;
    // Height is left out, so falling or climbing gives no progress. A move of 1 along x and -2
    // along z counts as 3 units before scaling.
    _moveProgress += (std::fabs(d.x) + std::fabs(d.z)) * MOVE_PROGRESS_PER_UNIT;
    if (UIImage* bar = _moveFillBar.Get()) bar->SetFillAmount(_moveProgress);
    if (_moveProgress > FINGER_FADE_PROGRESS && !fingerHidden) {
      fingerHidden = true;
      PlayOr(_moveFingerAlpha, false, [self] {
        if (TutorialManager* m = self.Get()) m->StopLoop(MOVE_LOOP);
      });
    }
  }

  // 10: the move hint goes.
  const Ref<GameObject> moveStep = _moveStepGO;
  PlayOr(_tutorialHintMoveEffect, false, [moveStep] { SetActive(moveStep, false); });
  if (UIAlpha* joyAlpha = _moveJoyAlpha.Get()) joyAlpha->Play(0, false, nullptr, nullptr, false);
  co_await Seconds(HINT_OUT_SECONDS);

  // 11: both controls back, with the pause button HideGameGUI took away; step 1 saved and started.
  if (UIAlpha* joyAlpha = _moveJoyAlpha.Get()) joyAlpha->Play(0, true, nullptr, nullptr, false);
  if (UIAlpha* padAlpha = _lookPadAlpha.Get()) padAlpha->Play(0, true, nullptr, nullptr, false);
  if (GameGUI* gui = GameGUI::Instance()) gui->ShowPauseButton();
  // The saved counter decides the next step when there are settings; this value is only the
  // fallback. If both stand at 0, either way gives 1.
  int next = currentStep + 1;
  if (GameSettings* settings = GameSettings::Instance()) {
    next = ++settings->saveData.tutorialStep;
    settings->SaveAll();
  } else {
    LogWarning("TutorialManager: no GameSettings; the finished controls step is not saved");
  }
  // This sequence ends here: Init must not stop it as a step left running.
  _stepSequence = 0;
  // With the id at 0, StopStep returns early, which also leaves the two fade-ins started above
  // running.
  Init(next);
}

// --- the puzzle step -----------------------------------------------------------------------------

bool TutorialManager::FindPuzzleStepData() {
  // Looks everything up afresh in the tutorial scene. A missing finger costs only that finger,
  // while a missing puzzle returns false and ends the step.
  Scene* scene = _tutorialScene.Get();
  const std::string sceneName = scene ? scene->name : std::string("(none)");
  _puzzle = nullptr;
  // The search covers the whole world, so the scene comparison keeps out a puzzle from another
  // loaded scene; the first match is taken.
  for (PuzzleLines* lines : World::Current().FindAll<PuzzleLines>(true))
    if (lines->gameObject().scene() == scene) {
      _puzzle = lines;
      break;
    }
  GameObject* first = FindInScene(scene, FIRST_FINGER_PATH);
  GameObject* second = FindInScene(scene, SECOND_FINGER_PATH);
  if (!first) LogWarning("TutorialManager: no '", FIRST_FINGER_PATH, "' in scene '", sceneName, "'; no first finger");
  if (!second) LogWarning("TutorialManager: no '", SECOND_FINGER_PATH, "' in scene '", sceneName, "'; no second finger");
  // A finger's effects sit on nested objects: its first child carries the fade and the right
  // stroke, and for the second finger that child's own first child carries the down stroke. The
  // helpers pass null through, so a broken chain ends in null references.
  GameObject* firstChild = FirstChild(first);
  GameObject* secondChild = FirstChild(second);
  _firstFinger = first;
  _secondFinger = second;
  _firstFingerAlpha = ComponentOf<UIAlpha>(firstChild);
  _secondFingerAlpha = ComponentOf<UIAlpha>(secondChild);
  _secondRight = ComponentOf<UITransform>(secondChild);
  _secondDown = ComponentOf<UITransform>(FirstChild(secondChild));
  if (first && !_firstFingerAlpha) LogWarning("TutorialManager: the first finger has no fade (UIAlpha on its first child)");
  if (second && !_secondFingerAlpha)
    LogWarning("TutorialManager: the second finger has no fade (UIAlpha on its first child)");

  // List order is playing order: the first finger goes down, then right; the second goes up,
  // right, then down. A missing finger gets a count of 0 without calling CollectStrokes, which
  // spares a warning for each of its strokes.
  FingerLoop& one = _loops[FIRST_FINGER_LOOP];
  one.onCycleStart = nullptr;
  one.count = first ? CollectStrokes<2>(one.strokes, {{{"down stroke of the first finger", ComponentOf<UITransform>(first)},
                                                        {"right stroke of the first finger", ComponentOf<UITransform>(firstChild)}}})
                    : 0;
  FingerLoop& two = _loops[SECOND_FINGER_LOOP];
  two.count = second ? CollectStrokes<3>(two.strokes, {{{"up stroke of the second finger", ComponentOf<UITransform>(second)},
                                                         {"right stroke of the second finger", _secondRight},
                                                         {"down stroke of the second finger", _secondDown}}})
                     : 0;
  const Ref<TutorialManager> self = this;
  // Runs whenever the stroke at index 0 starts, and puts the right and down strokes back to their
  // start so the next cycle does not begin from where the last one ended.
  two.onCycleStart = [self] {
    TutorialManager* m = self.Get();
    if (!m) return;
    if (UITransform* right = m->_secondRight.Get()) right->ResetToStart();
    if (UITransform* down = m->_secondDown.Get()) down->ResetToStart();
  };
  // Drawn over the grid's cells and anchors (the bake puts the anchors last).
  for (GameObject* finger : {first, second})
    if (finger) {
      finger->transform().SetAsLastSibling();
      finger->SetActive(false);
    }
  // Tested last, so the fingers are already hidden if the step ends here.
  if (!_puzzle) {
    LogWarning("TutorialManager: no lines puzzle in scene '", sceneName, "'; the puzzle step ends");
    return false;
  }
  return true;
}

Sequence TutorialManager::IE_UpdatePuzzleStep() {
  while (!gameSceneLoaded) co_await NextFrame{};
  // Comes after the wait because it needs the scene handle that OnSceneLoaded stores.
  if (!FindPuzzleStepData()) co_return;
  const Ref<TutorialManager> self = this;
  // The handler only raises a flag, which the sequence polls in its waits.
  _puzzle->OnLinkedPointsCompleted += [self] {
    if (TutorialManager* m = self.Get()) m->puzzleLinkCompleted = true;
  };
  const Ref<PuzzleLines> puzzle = _puzzle;
  // A destroyed puzzle also ends this wait, since otherwise the sequence would wait for ever; the
  // check after it tells the two cases apart.
  auto entered = [puzzle] { return !puzzle.Get() || puzzle->isActive; };
  co_await Until(entered);
  if (!puzzle) co_return;
  co_await Seconds(FIRST_FINGER_DELAY);
  if (PlayerController* player = PlayerController::Instance()) player->SetBlockStateTrigger(true);
  SetActive(_firstFinger, true);
  StartLoop(FIRST_FINGER_LOOP);
  // Keeps the finger up for at least this long. A link completed meanwhile is remembered in
  // puzzleLinkCompleted, so the next wait then ends at once.
  co_await Seconds(FIRST_LINK_WAIT);
  auto linked = [self] {
    TutorialManager* m = self.Get();
    return !m || m->puzzleLinkCompleted;
  };
  co_await Until(linked);
  const Ref<GameObject> first = _firstFinger;
  // This fade hides the finger when played forward, whereas the controls step plays its finger
  // fades backward to hide them.
  PlayOr(_firstFingerAlpha, true, [first, self] {
    SetActive(first, false);
    if (TutorialManager* m = self.Get()) m->StopLoop(FIRST_FINGER_LOOP);
  });
  float countdown = SECOND_FINGER_COUNTDOWN;
  while (countdown > 0.0f) {
    co_await EndOfFrame{};
    countdown -= Time::deltaTime;
  }
  // The puzzle can be destroyed while the countdown runs, so the handle is tested again before it
  // is used.
  if (!puzzle) co_return;
  // A puzzle solved during the countdown does not bring up the second finger.
  if (!puzzle->isCompleted) {
    SetActive(_secondFinger, true);
    StartLoop(SECOND_FINGER_LOOP);
  }
  puzzleLinkCompleted = false;
  auto solvedAndLinked = [puzzle, self] {
    TutorialManager* m = self.Get();
    return !puzzle.Get() || !m || (puzzle->isCompleted && m->puzzleLinkCompleted);
  };
  co_await Until(solvedAndLinked);
  if (!puzzle) co_return;
  const Ref<GameObject> second = _secondFinger;
  // As with the first finger, the strokes go on until the fade has ended; without a fade, both end
  // steps run at once.
  PlayOr(_secondFingerAlpha, true, [second, self] {
    SetActive(second, false);
    if (TutorialManager* m = self.Get()) m->StopLoop(SECOND_FINGER_LOOP);
  });
  co_await NextFrame{};
}

}  // namespace tv
