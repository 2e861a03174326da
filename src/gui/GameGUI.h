#pragma once
// GameGUI: the one GUI controller of the game (Singleton; it lives in the
// menu scene, loaded for the whole run): menu and tap-to-play, loading
// screen, in-level HUD, the way back to the menu, the two full-screen fades,
// the hint button, and through its CameraMoves member every camera move.
// Its scene handlers are registered STARTUP_DELAY after Start, after
// GameSettings', so a level is the active scene when OnSceneLoaded runs.
// Level scenes: lower-cased name without "mainmenu"; "FutureLevels" has no HUD.
// Serialised fields keep the menu scene's names. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "core/ComfortOptions.h"
#include "core/Singleton.h"
#include "gui/CameraMoves.h"
#include "gui/UIAlpha.h"
#include "gui/UIEffect.h"
#include "gui/UIScale.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sequence.h"
#include "platform/math/Curve.h"
#include "platform/physics/LookPad.h"
#include "platform/physics/MoveJoystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"

namespace tv {

class HintBase;
class LevelBase;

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
  static constexpr float DEACTIVATE_PAUSE_SECONDS = 0.1f;
  static constexpr const char* CONTINUE_TEXT = "Continue";
  static constexpr const char* BACK_TEXT = "Back";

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
  // The pause / settings panel: menu objects hidden while it is open in the
  // menu, its scale effects, the objects only the in-game pause shows.
  std::vector<Ref<GameObject>> menuSettingsGOs;
  Ref<UIScale> settingsScale;
  Ref<UIScale> resetScale;
  Ref<Text> tapText;
  Ref<Button> playButton;
  Ref<GameObject> settingsButton;
  std::vector<Ref<GameObject>> pauseGOs;
  Ref<GameObject> pauseButton;
  // Label of the panel's close button ("Continue" / "Back").
  Ref<Text> continueText;
  // Unset: the group on pauseGO.
  Ref<CanvasGroup> pauseCanvasGroup;
  Ref<GameObject> pauseGO;
  Ref<GameObject> resetContainerGO;
  Ref<GameObject> settingsContainerGO;
  Ref<Button> helpButton;
  Ref<UIEffect> pauseButtonFadeEffect;
  // Played forward to open the panel, backward to close it.
  std::vector<Ref<UIEffect>> pauseTweens;
  Ref<Slider> sensitivitySlider;
  Ref<Slider> soundSlider;
  Ref<Slider> musicSlider;
  // The "More options" page (ComfortPage.h); hidden at every opening.
  Ref<GameObject> comfortPageGO;
  // Sprite (assets-root relative) of the hint button's icon.
  std::string helpIconON;
  Ref<UIAlpha> helpButtonEffect;
  // The hint popup: its fade, its root (yes: OnHintYesButton, no:
  // OnHintNoButton) and its question content.
  Ref<UIAlpha> helpPopupEffect;
  Ref<GameObject> helpPopupGO;
  Ref<GameObject> helpPopupAvailable;
  Ref<UIImage> helpImage;

  // --- run-time state ----------------------------------------------------------
  bool isLevelLoaded = false;
  // The game was started in this run (tap or automatic start); never cleared.
  bool tapToPlayClicked = false;
  // The hint on offer (-1: none).
  int activeHintIndex = -1;
  // From OnPauseButton until IE_DeactivatePauseGUI or the way to the menu ends.
  bool isPaused = false;
  bool isInGame = false;

  bool IsLevelLoaded() const { return isLevelLoaded; }
  bool IsPaused() const { return isPaused; }
  bool IsSolvingPuzzle() const { return _isSolvingPuzzle; }
  void SetSolvingPuzzle(bool value) { _isSolvingPuzzle = value; }

  // --- flow --------------------------------------------------------------------
  // Accepted once per menu visit: fades the music, covers the screen, loads the level.
  void OnTapToPlayClicked();
  void ActivateLoading(float delay);
  // Fades the loading screen out, and the fade overlay too except in "FutureLevels".
  void DeactivateLoading(float delay);
  void HideGameGUI();
  void ShowPauseButton();
  // Covers the screen and stops camera moves; 1.7 s later unloads the level
  // and shows the menu. A second call before that has ended does nothing.
  void GoToMenu();
  // The pause panel closed: applies a give-back of the view kept meanwhile.
  void OnPausePanelClosed();

  // --- pause and settings panel (one panel: pause in a level, settings in the menu) ---
  // Refused (one line) while paused, once the level end has begun, on the
  // way to the menu or while no level is loaded.
  void OnPauseButton();
  void OnSettingsButton();
  // In a level the panel closes 0.1 s later; in the menu at once. Saves.
  void OnContinueButton();
  // Write the slider's value (kept in the option's range) to the option; no save.
  void OnSensitivitySliderChanged();
  void OnSoundSliderChanged();
  void OnMusicSliderChanged();
  // Letting go of the sound slider plays the default click at the volume just chosen (nothing when off).
  void OnSoundSliderReleased();
  void OnShowResetConfirmation();
  void OnCancelReset();
  // Level progress dropped (options, counters and firstStart kept), saved;
  // in a level back to the menu, in the menu the panel closes.
  void OnResetButton();
  // The panel is open in the menu.
  bool settingsOpen() const { return _settingsOpen; }
  // A tap was accepted and the menu has not come back since.
  bool playAccepted() const { return _playAccepted; }
  bool goingToMenu() const { return _goingToMenu; }
  // Desktop: Escape opens the pause panel in a level while the HUD shows the
  // pause button, and closes an open panel (pause or settings); anything else
  // (the menu, the end screen, a level loading, a panel already closing) lets it pass.
  void OnEscapeKey();

  // --- handedness (RectMirror.h) --------------------------------------------------
  // Left-handed: the move joystick, the look pad, the pause and the hint
  // buttons mirrored left to right; follows the comfort option from start
  // and whenever it changes; at once, also in a level.
  void SetLeftHanded(bool leftHanded);
  bool leftHanded() const { return _leftHanded; }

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

  // --- hint button and popup (hints are free and unlimited) ------------------------
  // Records the index (also while paused); shows the button when not paused
  // and the active level's hint at that index is available.
  void ShowHintButton(int hintIndex);
  void HideHintButton(bool instant, bool keepIndex);
  // The button: opens the popup. Yes: button and popup hidden, the offered
  // hint (if still on offer) runs at once and shows the button again when it
  // completes. No: the popup fades out. Each gives the default click.
  void OnHintButton();
  void OnHintYesButton();
  void OnHintNoButton();
  // The level end has begun: pause and hint buttons hidden at once, the
  // offer forgotten, an open pause panel closed with the controls left off.
  void HideHudForLevelEnd();
  // The level script of the loaded level scene (null in the menu and in
  // FutureLevels); set when the level loads, cleared when it unloads.
  LevelBase* activeLevel() const;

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
        .Field("menuSettingsGOs", &GameGUI::menuSettingsGOs)
        .Field("settingsScale", &GameGUI::settingsScale)
        .Field("resetScale", &GameGUI::resetScale)
        .Field("tapText", &GameGUI::tapText)
        .Field("playButton", &GameGUI::playButton)
        .Field("settingsButton", &GameGUI::settingsButton)
        .Field("pauseGOs", &GameGUI::pauseGOs)
        .Field("pauseButton", &GameGUI::pauseButton)
        .Field("continueText", &GameGUI::continueText)
        .Field("pauseCanvasGroup", &GameGUI::pauseCanvasGroup)
        .Field("pauseGO", &GameGUI::pauseGO)
        .Field("resetContainerGO", &GameGUI::resetContainerGO)
        .Field("settingsContainerGO", &GameGUI::settingsContainerGO)
        .Field("helpButton", &GameGUI::helpButton)
        .Field("pauseButtonFadeEffect", &GameGUI::pauseButtonFadeEffect)
        .Field("pauseTweens", &GameGUI::pauseTweens)
        .Field("sensitivitySlider", &GameGUI::sensitivitySlider)
        .Field("soundSlider", &GameGUI::soundSlider)
        .Field("musicSlider", &GameGUI::musicSlider)
        .Field("comfortPageGO", &GameGUI::comfortPageGO)
        .Field("helpIconON", &GameGUI::helpIconON)
        .Field("helpButtonEffect", &GameGUI::helpButtonEffect)
        .Field("helpPopupEffect", &GameGUI::helpPopupEffect)
        .Field("helpPopupGO", &GameGUI::helpPopupGO)
        .Field("helpPopupAvailable", &GameGUI::helpPopupAvailable)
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
        .Method("OnHintButton", &GameGUI::OnHintButton)
        .Method("OnHintYesButton", &GameGUI::OnHintYesButton)
        .Method("OnHintNoButton", &GameGUI::OnHintNoButton)
        .Method("SetSolvingPuzzle", &GameGUI::SetSolvingPuzzle)
        .Method("OnPauseButton", &GameGUI::OnPauseButton)
        .Method("OnSettingsButton", &GameGUI::OnSettingsButton)
        .Method("OnContinueButton", &GameGUI::OnContinueButton)
        .Method("OnSensitivitySliderChanged", &GameGUI::OnSensitivitySliderChanged)
        .Method("OnSoundSliderChanged", &GameGUI::OnSoundSliderChanged)
        .Method("OnMusicSliderChanged", &GameGUI::OnMusicSliderChanged)
        .Method("OnSoundSliderReleased", &GameGUI::OnSoundSliderReleased)
        .Method("OnShowResetConfirmation", &GameGUI::OnShowResetConfirmation)
        .Method("OnCancelReset", &GameGUI::OnCancelReset)
        .Method("OnResetButton", &GameGUI::OnResetButton);
  }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Shows a full-screen overlay and plays it; played backward it hides itself at its end.
  static void PlayOverlay(UIAlpha* overlay, float delay, bool forward);
  Sequence IE_StartUp();
  Sequence IE_AutoStartGame();
  Sequence IE_Load(int level);
  Sequence IE_GoToMenu();
  // A level: menu hidden, look pad sensitivity set, pause button and controls on (not in "FutureLevels").
  void OnSceneLoaded(SceneHandle scene);
  // A level: menu shown, controls hidden, camera moves stopped without giving the view back.
  void OnSceneUnloaded(SceneHandle scene);
  void InitSettings();
  void SetMenuObjectsActive(bool active);
  void SetOnScreenControlsActive(bool active);
  static void SetObjectActive(const Ref<GameObject>& object, bool active);
  // The hint's completion: the button's object shown again, unless the way
  // to the menu has begun or no level is loaded.
  void SetHintButtonActive();
  // The active level's hint at `index`, or null.
  HintBase* OfferedHint(int index) const;
  static void PlayDefaultClick();
  static void PlayPauseClick();
  Sequence IE_DeactivatePauseGUI();
  // Sliders set from the record; a value outside a slider's range is written back clamped.
  void InitSettingValues();
  // The panel's open part shared by pause and settings.
  void ShowPanel();
  CanvasGroup* PanelGroup() const;
  void SetPanelInteractable(bool interactable);
  // The look pad's and the mouse look's sensitivity.
  void ApplySensitivity(float sensitivity);
  // The comfort options the GUI itself follows: handedness and text size.
  void ApplyComfort(const ComfortOptions& options);
  // The slider's value, or nothing (one line) when the slider is unset.
  static bool SliderValue(const Ref<Slider>& slider, const char* name, float& value);

  bool _isSolvingPuzzle = false;
  bool _leftHanded = false;  // the HUD is mirrored
  bool _playAccepted = false;
  bool _goingToMenu = false;
  // Set by HideHudForLevelEnd until the level unloads.
  bool _levelEnding = false;
  bool _settingsOpen = false;
  SequenceId _loadSequence = 0;
  Ref<LevelBase> _activeLevel;
  CameraMoves _camera{*this};
};

}  // namespace tv
