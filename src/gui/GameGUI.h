#pragma once
// GameGUI: the one GUI controller of the game. It lives in the menu scene
// (which stays loaded for the whole run) and drives the menu, the
// tap-to-play start, the loading screen, the in-level HUD and the way back
// to the menu; it also offers the camera moves (CameraMoves.h), the two
// full-screen fades and the hint button. Reached through Singleton.
//
// Start-up: 0.25 s after Start the scene handlers are registered
// (after GameSettings', so a level scene is already the active scene when
// OnSceneLoaded runs), the HUD controls and the hint button are hidden, the
// menu objects shown, the main-menu event logged, the tap text set ("Tap to
// play" while currentLevel <= 0, else "Tap to continue"), the tap and
// settings tweens played after 0.5 s, the fade overlay cleared, and on the
// very first launch (firstStart) the game starts by itself after 10 s
// unless the player tapped first (firstStart is cleared, not saved).
//
// The tap (OnTapToPlayClicked) fades the music out over 1 s, covers the
// screen, shows the loading screen (its fade after 1.5 s) and 2 s later
// calls GameSettings.LoadLevel(-1). It is accepted once per menu visit: a
// second tap, or the automatic start after a tap, does nothing until
// GoToMenu has brought the menu back.
//
// Level scenes (names not containing "mainmenu", lower-cased): on load the
// menu objects hide, isLevelLoaded and isInGame are set, the look pad gets
// options.sensitivity and — except in "FutureLevels" (exact name), which
// has no HUD — the pause button shows and the controls are handed over
// (PlayerController.SetControlsState(true, true)); in a "tutorial" scene
// the tutorial hook gets the saved tutorialStep. On unload the menu objects
// show, isLevelLoaded clears, the joystick and look pad hide, and every
// camera sequence stops without giving the view back.
//
// DeactivateLoading(delay) fades the loading screen out and, except in
// "FutureLevels", the fade overlay too.
//
// GoToMenu: the fade overlay covers the screen, the pause panel stops taking
// input at once, camera sequences and a pending load tap stop; 1.7 s later
// the menu music plays, the overlay clears, the level unloads (after a
// running level load has ended), the pause button, panel and hint button
// hide and the menu objects show. A second GoToMenu before that has ended
// does nothing.
//
// The pause panel itself (OnPauseButton, settings) is not part of this
// component yet: `isPaused` stays false until it is, and the panel's close
// must call OnPausePanelClosed() so that a give-back of the view that came
// in while it was open is applied then.
//
// Serialised fields keep the menu scene's names. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "gui/CameraMoves.h"
#include "gui/UIAlpha.h"
#include "gui/UIEffect.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sequence.h"
#include "platform/math/Curve.h"
#include "platform/physics/LookPad.h"
#include "platform/physics/MoveJoystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"

namespace tv {

// Calls into components built later on top of this one. Each is filled by
// that component when it wakes; an empty one is skipped.
struct GameGuiHooks {
  // TutorialManager.Init(step), in a tutorial scene after it loads.
  std::function<void(int step)> initTutorial;
  // Hides the pause panel's reset confirmation (on every level load).
  std::function<void()> hideResetConfirmation;
  // Whether hint `index` of the loaded level exists and is available;
  // without it no hint is available.
  std::function<bool(int index)> isHintAvailable;
};

class GameGUI : public Singleton<GameGUI> {
  TV_COMPONENT(GameGUI)
 public:
  static constexpr float STARTUP_DELAY = 0.25f;
  static constexpr float AUTO_START_SECONDS = 10.0f;
  static constexpr float TWEEN_DELAY = 0.5f;
  static constexpr float LOADING_DELAY = 1.5f;
  static constexpr float LOAD_WAIT_SECONDS = 2.0f;
  static constexpr float MUSIC_FADE_SECONDS = 1.0f;
  static constexpr float GO_TO_MENU_SECONDS = 1.7f;
  static constexpr float PAUSE_FADE_DELAY = 0.3f;
  static constexpr float SHOW_PAUSE_DELAY = 0.7f;
  static constexpr const char* TAP_TO_PLAY = "Tap to play";
  static constexpr const char* TAP_TO_CONTINUE = "Tap to continue";
  static constexpr const char* LOADED_SCENE_LOG = "LOADED SCENE ";

  // --- serialised (menu scene data) ------------------------------------------
  Ref<UIAlpha> fade;
  Ref<UIAlpha> fadeHints;
  // Normalised time -> interpolation weight of the camera moves (also read
  // by the puzzle pans and the ground triggers).
  Curve lerpCurve = Curve::EaseInOut(0, 0, 1, 1);
  Ref<MoveJoystick> moveJoy;
  Ref<LookPad> lookPad;
  Ref<GameObject> loadingGO;
  Ref<UIAlpha> loadingAlpha;
  std::vector<Ref<GameObject>> menuGOs;
  Ref<UIAlpha> tapTween;
  Ref<UIAlpha> settingsTween;
  Ref<Text> tapText;
  Ref<Button> playButton;
  Ref<GameObject> pauseButton;
  Ref<GameObject> pauseGO;
  Ref<Button> helpButton;
  Ref<UIEffect> pauseButtonFadeEffect;
  // Sprite (assets-root relative) of the hint button's icon.
  std::string helpIconON;
  Ref<UIAlpha> helpButtonEffect;
  Ref<UIImage> helpImage;

  // --- run-time state ----------------------------------------------------------
  bool isLevelLoaded = false;
  // The game was started in this run (tap or automatic start); never cleared.
  bool tapToPlayClicked = false;
  // The hint on offer (-1: none).
  int activeHintIndex = -1;
  bool isPaused = false;
  bool isInGame = false;
  GameGuiHooks hooks;

  bool IsLevelLoaded() const { return isLevelLoaded; }
  bool IsPaused() const { return isPaused; }
  bool IsSolvingPuzzle() const { return _isSolvingPuzzle; }
  void SetSolvingPuzzle(bool value) { _isSolvingPuzzle = value; }

  // --- flow --------------------------------------------------------------------
  void OnTapToPlayClicked();
  void ActivateLoading(float delay);
  void DeactivateLoading(float delay);
  void HideGameGUI();
  void ShowPauseButton();
  void GoToMenu();
  // The pause panel closed: applies a give-back of the view kept meanwhile.
  void OnPausePanelClosed();
  // A tap was accepted and the menu has not come back since.
  bool playAccepted() const { return _playAccepted; }
  bool goingToMenu() const { return _goingToMenu; }

  // --- fades (delay 0: the overlay's own configured delay) ----------------------
  void Fade(float delay, bool forward);
  void FadeHint(float delay, bool forward);

  // --- camera moves (CameraMoves.h) ---------------------------------------------
  void CameraShake(float shakeInt, float decrease, bool constant) { _camera.CameraShake(shakeInt, decrease, constant); }
  void GoToFPSCamera() { _camera.GoToFPSCamera(); }
  void LookAtTarget(GameObject* cameraTarget, float lookDuration, float lookTransitionDuration, float delay) {
    _camera.LookAtTarget(cameraTarget, lookDuration, lookTransitionDuration, delay);
  }
  Sequence IE_LookAtTarget(GameObject* cameraTarget, float lookDuration, float lookTransitionDuration, float delay) {
    return _camera.IE_LookAtTarget(cameraTarget, lookDuration, lookTransitionDuration, delay);
  }
  Sequence IE_PeekAtTarget(GameObject* cameraTarget, float lookDuration, float delay, bool fadeOut) {
    return _camera.IE_PeekAtTarget(cameraTarget, lookDuration, delay, fadeOut);
  }
  CameraMoves& cameraMoves() { return _camera; }
  const CameraMoves& cameraMoves() const { return _camera; }

  // --- hint button ---------------------------------------------------------------
  void ShowHintButton(int hintIndex);
  void HideHintButton(bool instant, bool keepIndex);

  static void Reflect(Reflector<GameGUI>& r) {
    r.Field("fade", &GameGUI::fade)
        .Field("fadeHints", &GameGUI::fadeHints)
        .Field("lerpCurve", &GameGUI::lerpCurve)
        .Field("moveJoy", &GameGUI::moveJoy)
        .Field("lookPad", &GameGUI::lookPad)
        .Field("loadingGO", &GameGUI::loadingGO)
        .Field("loadingAlpha", &GameGUI::loadingAlpha)
        .Field("menuGOs", &GameGUI::menuGOs)
        .Field("tapTween", &GameGUI::tapTween)
        .Field("settingsTween", &GameGUI::settingsTween)
        .Field("tapText", &GameGUI::tapText)
        .Field("playButton", &GameGUI::playButton)
        .Field("pauseButton", &GameGUI::pauseButton)
        .Field("pauseGO", &GameGUI::pauseGO)
        .Field("helpButton", &GameGUI::helpButton)
        .Field("pauseButtonFadeEffect", &GameGUI::pauseButtonFadeEffect)
        .Field("helpIconON", &GameGUI::helpIconON)
        .Field("helpButtonEffect", &GameGUI::helpButtonEffect)
        .Field("helpImage", &GameGUI::helpImage)
        .Field("isLevelLoaded", &GameGUI::isLevelLoaded)
        .Field("tapToPlayClicked", &GameGUI::tapToPlayClicked)
        .Field("activeHintIndex", &GameGUI::activeHintIndex)
        .Field("isPaused", &GameGUI::isPaused)
        .Field("isInGame", &GameGUI::isInGame)
        .Field("IsSolvingPuzzle", &GameGUI::_isSolvingPuzzle)
        .Method("OnTapToPlayClicked", &GameGUI::OnTapToPlayClicked)
        .Method("ActivateLoading", &GameGUI::ActivateLoading)
        .Method("DeactivateLoading", &GameGUI::DeactivateLoading)
        .Method("HideGameGUI", &GameGUI::HideGameGUI)
        .Method("ShowPauseButton", &GameGUI::ShowPauseButton)
        .Method("GoToMenu", &GameGUI::GoToMenu)
        .Method("GoToFPSCamera", &GameGUI::GoToFPSCamera)
        .Method("ShowHintButton", &GameGUI::ShowHintButton)
        .Method("SetSolvingPuzzle", &GameGUI::SetSolvingPuzzle);
  }

 protected:
  void Start() override;
  void Update() override;

 private:
  // Shows a full-screen overlay and plays it; played backward it hides itself at its end.
  static void PlayOverlay(UIAlpha* overlay, float delay, bool forward);
  Sequence IE_StartUp();
  Sequence IE_AutoStartGame();
  Sequence IE_Load(int level);
  Sequence IE_GoToMenu();
  void OnSceneLoaded(SceneHandle scene);
  void OnSceneUnloaded(SceneHandle scene);
  void InitSettings();
  void SetMenuObjectsActive(bool active);
  void SetOnScreenControlsActive(bool active);
  static void SetObjectActive(const Ref<GameObject>& object, bool active);

  bool _isSolvingPuzzle = false;
  bool _playAccepted = false;
  bool _goingToMenu = false;
  SequenceId _loadSequence = 0;
  CameraMoves _camera{*this};
};

}  // namespace tv
