/*
 * Steers the GUI from menu to level and back by switching scene objects and playing fades, with
 * timed sequences between the steps. A play tap runs IE_Load, and the level then arrives in
 * OnSceneLoaded; GoToMenu runs IE_GoToMenu, and the unload arrives in OnSceneUnloaded. The flags
 * _playAccepted, _goingToMenu, _levelEnding, _settingsOpen and isPaused decide which input is
 * taken, and some are tested again after a wait because another flow may have begun meanwhile. One
 * panel serves as both pause and settings, and isInGame picks how it closes.
 */
#include "gui/GameGUI.h"
#include "gui/TutorialManager.h"

#include "audio/AudioManager.h"
#include "audio/AudioMenu.h"

#include <algorithm>
#include <cmath>
#include "core/GameSettings.h"
#include "core/SceneNames.h"
#include "platform/ui/RectMirror.h"
#include "platform/ui/RectTransform.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "puzzles/PuzzleManager.h"
#include "platform/ui/CanvasGroup.h"
#include "services/Analytics.h"
#include "world/HintBase.h"
#include "world/LevelBase.h"
#include "world/PlayerController.h"

namespace tv {

namespace {

constexpr const char* ESCAPE_KEY = "Escape";

std::string ActiveSceneName() { return World::Current().activeScene().name(); }

}  // namespace

// Static, so fade-end callbacks can call it with a Ref they captured instead of `this`. A Ref that
// no longer resolves makes it do nothing, which lets a callback outlive its object.
void GameGUI::SetObjectActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* o = object.Get()) o->SetActive(active);
}


// The comfort options are applied here as well as on change, so handedness and text size are right
// before the startup delay has passed.
void GameGUI::Start() {
  if (GameSettings* settings = GameSettings::Instance()) {
    settings->OnComfortChanged.Subscribe(this, [this](const ComfortOptions& o) { ApplyComfort(o); });
    ApplyComfort(settings->comfort);
  }
  StartSequence(IE_StartUp());
}

void GameGUI::ApplyComfort(const ComfortOptions& options) {
  SetLeftHanded(options.leftHanded);
  Text::SetReadingScale(options.textScale);
}

// The reading scale is the process's: a later world starts from the authored sizes.
void GameGUI::OnDestroy() { Text::SetReadingScale(1.0f); }

void GameGUI::SetLeftHanded(bool left) {
  // The same mirroring call serves both directions, so it may run only on a real change. Without
  // this test a second `true`, say after only the text size changed, would flip the controls back.
  if (left == _leftHanded) return;
  _leftHanded = left;
  Component* controls[] = {moveJoy.Get(), lookPad.Get(), helpButton.Get()};
  for (Component* c : controls)
    if (auto* rect = c ? dynamic_cast<RectTransform*>(&c->transform()) : nullptr) MirrorHorizontally(*rect);
  if (GameObject* pause = pauseButton.Get())
    if (auto* rect = dynamic_cast<RectTransform*>(&pause->transform())) MirrorHorizontally(*rect);
}

Sequence GameGUI::IE_StartUp() {
  co_await Seconds(STARTUP_DELAY);
  SceneManager& scenes = World::Current().sceneManager();
  scenes.AddSceneLoaded(this, "GameGUI.OnSceneLoaded", [this](SceneHandle scene) { OnSceneLoaded(scene); });
  scenes.AddSceneUnloaded(this, "GameGUI.OnSceneUnloaded", [this](SceneHandle scene) { OnSceneUnloaded(scene); });

  SetOnScreenControlsActive(false);
  SetObjectActive(pauseButton, false);
  // Hidden and without input until ShowHintButton turns both on.
  if (Button* help = helpButton.Get()) {
    help->gameObject().SetActive(false);
    help->SetInteractable(false);
  }
  if (UIImage* icon = helpImage.Get()) icon->SetSprite(helpIconON);

  SetMenuObjectsActive(true);
  if (Analytics* analytics = Analytics::Instance()) analytics->LogMainMenu();

  GameSettings* settings = GameSettings::Instance();
  const int currentLevel = settings ? settings->saveData.currentLevel : 0;
  // A currentLevel of 0, or no settings at all, reads "Tap to play"; 1 and above reads "Tap to
  // continue".
  if (Text* label = tapText.Get()) label->SetText(currentLevel <= 0 ? TAP_TO_PLAY : TAP_TO_CONTINUE);
  if (UIAlpha* tween = tapTween.Get()) tween->Play(TWEEN_DELAY, true, nullptr, nullptr, false);
  if (UIAlpha* tween = settingsTween.Get()) tween->Play(TWEEN_DELAY, true, nullptr, nullptr, false);
  Fade(0, false);

  if (settings && settings->saveData.firstStart) {
    settings->saveData.firstStart = false;
    StartSequence(IE_AutoStartGame());
  }
}

Sequence GameGUI::IE_AutoStartGame() {
  co_await Seconds(AUTO_START_SECONDS);
  // A level loading under the open settings screen would leave the menu unusable on its return.
  if (_settingsOpen) {
    LogInfo("GameGUI: automatic start dropped, the settings screen is open");
    co_return;
  }
  // tapToPlayClicked outlasts a return to the menu, so a player who has started and come back
  // within the ten seconds is not thrown into a level again.
  if (!tapToPlayClicked) OnTapToPlayClicked();
}

void GameGUI::OnTapToPlayClicked() {
  if (_playAccepted) {
    LogInfo("GameGUI: play tap ignored, the game is already starting");
    return;
  }
  // Refuses further taps until IE_GoToMenu clears it. The sequence id is kept below so that
  // GoToMenu can stop a load that is still in its wait.
  _playAccepted = true;
  tapToPlayClicked = true;
  if (Analytics* analytics = Analytics::Instance()) analytics->LogStartGameplay();
  _loadSequence = StartSequence(IE_Load(-1));
}

// The steps overlap on purpose: the music fade lasts 1 s, the loading screen starts to appear
// after 1.5 s, and the load itself begins at 2 s, behind the cover.
Sequence GameGUI::IE_Load(int level) {
  if (AudioManager* audio = AudioManager::Instance())
    audio->FadeSource(AudioManager::SourceType::music, 0.0f, MUSIC_FADE_SECONDS);
  Fade(0, true);
  ActivateLoading(LOADING_DELAY);
  co_await Seconds(LOAD_WAIT_SECONDS);
  SetObjectActive(pauseButton, false);
  if (GameSettings* settings = GameSettings::Instance())
    settings->LoadLevel(level);
  else
    LogError("GameGUI: no GameSettings in the loaded scenes; the level cannot be loaded");
}

void GameGUI::ActivateLoading(float delay) {
  SetObjectActive(pauseGO, false);
  SetObjectActive(loadingGO, true);
  if (UIAlpha* alpha = loadingAlpha.Get()) alpha->Play(delay, true, nullptr, nullptr, false);
}

void GameGUI::DeactivateLoading(float delay) {
  if (UIAlpha* alpha = loadingAlpha.Get()) {
    Ref<GameObject> loading = loadingGO;
    // The object is hidden when the fade ends, not here, or there would be nothing left to see
    // fading. Without a tween the branch below hides it at once, so the loading screen cannot stay
    // up.
    alpha->Play(delay, false, nullptr, [loading] { SetObjectActive(loading, false); }, false);
  } else {
    SetObjectActive(loadingGO, false);
  }
  // In FutureLevels the overlay stays up: the end screen is drawn over it.
  if (ActiveSceneName() != scene_names::FUTURE_LEVELS) Fade(delay, false);
}

void GameGUI::OnSceneLoaded(SceneHandle scene) {
  const std::string name = scene.name();
  LogInfo(LOADED_SCENE_LOG, name);
  if (scene_names::IsMenuScene(name)) return;
  isLevelLoaded = true;
  SetMenuObjectsActive(false);
  _activeLevel = nullptr;
  for (LevelBase* level : World::Current().FindAll<LevelBase>(true)) {
    // The search covers the whole world, so a script from another scene must not supply the hints.
    // The first match is kept; a second one only causes the warning and ends the loop.
    if (level->gameObject().scene() != scene.Get()) continue;
    if (_activeLevel) {
      LogWarning("GameGUI: scene '", name, "' has a second level script on '", level->gameObject().name,
                 "'; the hints are those of '", _activeLevel->gameObject().name, "'");
      break;
    }
    _activeLevel = level;
  }
  if (Button* help = helpButton.Get()) help->gameObject().SetActive(false);
  InitSettings();
  // Comes after InitSettings, which shows the pause button and switches the controls on, so
  // nothing here overwrites what the tutorial sets up. Without GameSettings it starts from step 0.
  if (scene_names::IsTutorialScene(name)) {
    GameSettings* settings = GameSettings::Instance();
    if (TutorialManager* tutorial = TutorialManager::Instance())
      tutorial->Init(settings ? settings->saveData.tutorialStep : 0);
    else
      LogWarning("GameGUI: no TutorialManager in the loaded scenes; the tutorial shows no hints");
  }
}

void GameGUI::InitSettings() {
  GameSettings* settings = GameSettings::Instance();
  // The record keeps placeholders until the first start; the pad only ever turns with a usable value.
  if (settings) {
    const float sensitivity = settings->saveData.options.sensitivity;
    // Clamping alone is not enough: NaN compares false with both bounds and can pass through
    // std::clamp, so a value that is not finite is replaced first. The record itself is not
    // changed here.
    ApplySensitivity(std::isfinite(sensitivity)
                         ? std::clamp(sensitivity, Options::SENSITIVITY_MIN, Options::SENSITIVITY_MAX)
                         : Options::FIRST_START_SENSITIVITY);
  }
  SetObjectActive(resetContainerGO, false);
  isInGame = true;
  // FutureLevels counts as in game but gets no HUD: isInGame is set already, while the pause
  // button and the player's controls are skipped. The test goes by the active scene, so the level
  // must have become active before this runs.
  if (ActiveSceneName() == scene_names::FUTURE_LEVELS) return;
  SetObjectActive(pauseButton, true);
  PlayerController* player = PlayerController::Instance();
  if (settings && settings->saveData.currentLevel > 0) {
    if (UIEffect* effect = pauseButtonFadeEffect.Get()) effect->Play(PAUSE_FADE_DELAY, true, nullptr, nullptr, false);
    if (player) player->SetBlockStateTrigger(false);
  }
  if (player) player->SetControlsState(true, true);
}

void GameGUI::OnSceneUnloaded(SceneHandle scene) {
  if (scene_names::IsMenuScene(scene.name())) return;
  // The level's cameras are gone: nothing of a running move may come back.
  _camera.Interrupt();
  _activeLevel = nullptr;
  // Cleared here and not in IE_GoToMenu, so pause and reset stay refused until the level is really
  // gone.
  _levelEnding = false;
  SetObjectActive(helpPopupGO, false);
  _isSolvingPuzzle = false;
  SetMenuObjectsActive(true);
  isLevelLoaded = false;
  SetOnScreenControlsActive(false);
}

void GameGUI::Update() {
  if (isLevelLoaded) _camera.CheckCameraShake();
  // Asked in the menu as well, because Escape also closes the settings screen there.
  if (Input::GetKeyDown(ESCAPE_KEY)) OnEscapeKey();
}

void GameGUI::OnEscapeKey() {
  if (isPaused || _settingsOpen) {
    // A close already under way (or the way to the menu) has switched the panel's input off.
    if (CanvasGroup* group = PanelGroup(); group && !group->interactable) return;
    // Escape takes the same way as the panel's own button, so it saves and restores the menu or
    // the HUD just the same.
    OnContinueButton();
    return;
  }
  // Only where the HUD offers the pause (not at the end screen, nor before the tutorial shows the button).
  GameObject* pause = pauseButton.Get();
  if (isLevelLoaded && isInGame && pause && pause->activeInHierarchy()) OnPauseButton();
}

void GameGUI::HideGameGUI() {
  SetObjectActive(pauseButton, false);
  SetOnScreenControlsActive(false);
}

void GameGUI::ShowPauseButton() {
  SetObjectActive(pauseButton, true);
  if (UIEffect* effect = pauseButtonFadeEffect.Get()) effect->Play(SHOW_PAUSE_DELAY, false, nullptr, nullptr, false);
}

void GameGUI::GoToMenu() {
  // The flag holds until the end of IE_GoToMenu, so a second call cannot start a second unload.
  if (_goingToMenu) {
    LogInfo("GameGUI: GoToMenu ignored, already on the way to the menu");
    return;
  }
  _goingToMenu = true;
  SetPanelInteractable(false);
  // This catches a load that is still waiting. Once LoadLevel has been called, stopping the
  // sequence no longer holds it back, which is why IE_GoToMenu also waits on IsLoadingLevel.
  if (_loadSequence != 0) StopSequence(_loadSequence);
  _camera.Interrupt();
  // Interrupt deals with the move now running; the block covers the rest of the way and is lifted
  // at the end of IE_GoToMenu.
  _camera.SetBlocked(true);
  if (UIAlpha* hint = fadeHints.Get()) {
    hint->Stop();
    hint->gameObject().SetActive(false);
  }
  Fade(0, true);
  StartSequence(IE_GoToMenu());
}

// Lets the covering fade begun in GoToMenu run for 1.7 s before anything changes behind it, then
// unloads the level and puts every flag and object of the menu back.
Sequence GameGUI::IE_GoToMenu() {
  co_await Seconds(GO_TO_MENU_SECONDS);
  if (AudioManager* audio = AudioManager::Instance())
    if (AudioMenu* menu = AudioMenu::Instance()) audio->PlayMusic(menu->music);
  Fade(0, false);
  if (GameSettings* settings = GameSettings::Instance()) {
    // A level load that is still running would refuse the unload.
    if (settings->IsLoadingLevel()) {
      // The raw pointer must not be used across the wait, since the object can go away while the
      // sequence is suspended. The Ref is asked again afterwards, and a vanished object ends the
      // wait instead of hanging it.
      Ref<GameSettings> held = settings;
      auto loadEnded = [held] { return !held.Get() || !held->IsLoadingLevel(); };
      co_await Until(loadEnded);
      settings = held.Get();
    }
    if (settings) settings->UnloadLevel();
  }
  // Repeats part of OnSceneUnloaded, because that handler does not run when there was no level to
  // unload, as after a failed load.
  isInGame = false;
  isPaused = false;
  _settingsOpen = false;
  SetObjectActive(pauseButton, false);
  SetObjectActive(pauseGO, false);
  SetPanelInteractable(true);
  // A load that failed leaves the loading screen up; the menu must show.
  SetObjectActive(loadingGO, false);
  HideHintButton(true, false);
  SetObjectActive(helpPopupGO, false);
  SetMenuObjectsActive(true);
  _camera.SetBlocked(false);
  // Released last, so that play taps and another GoToMenu are refused until the menu is complete.
  _playAccepted = false;
  _goingToMenu = false;
}

void GameGUI::OnPausePanelClosed() { _camera.ApplyPendingGiveBack(); }

void GameGUI::Fade(float delay, bool forward) { PlayOverlay(fade.Get(), delay, forward); }

void GameGUI::FadeHint(float delay, bool forward) { PlayOverlay(fadeHints.Get(), delay, forward); }

void GameGUI::PlayOverlay(UIAlpha* overlay, float delay, bool forward) {
  if (!overlay) return;
  // An earlier backward play has left the object hidden, so it is shown again before playing in
  // either direction.
  overlay->gameObject().SetActive(true);
  if (forward) {
    overlay->Play(delay, true, nullptr, nullptr, false);
  } else {
    Ref<GameObject> object = &overlay->gameObject();
    overlay->Play(delay, false, nullptr, [object] { SetObjectActive(object, false); }, false);
  }
}

LevelBase* GameGUI::activeLevel() const { return _activeLevel.Get(); }

// Looks the hint up afresh at each call instead of keeping a pointer, so a level that has gone
// gives null. The index is passed on unchecked, -1 included.
HintBase* GameGUI::OfferedHint(int index) const {
  LevelBase* level = _activeLevel.Get();
  return level ? level->HintAt(index) : nullptr;
}

void GameGUI::PlayDefaultClick() {
  if (AudioMenu* menu = AudioMenu::Instance()) menu->PlayDefaultClick();
}

void GameGUI::ShowHintButton(int hintIndex) {
  // Stored before any refusal, so an offer made during a pause is not lost: index 2 offered then
  // is recorded, the method returns, and IE_DeactivatePauseGUI calls it again with 2 once the
  // panel has closed.
  activeHintIndex = hintIndex;
  if (isPaused) return;
  HintBase* hint = OfferedHint(hintIndex);
  if (!hint || !hint->IsAvailable()) return;
  if (Button* help = helpButton.Get()) {
    help->gameObject().SetActive(true);
    help->SetInteractable(true);
  }
  if (UIAlpha* effect = helpButtonEffect.Get()) {
    effect->gameObject().SetActive(true);
    effect->Play(0, true, nullptr, nullptr, false);
  }
}

// keepIndex separates the two uses: pausing passes true so that the offer returns afterwards,
// while the level end and the way to the menu pass false and forget it. Either way the button
// stops taking input at once, even while its effect still fades, and its own object stays active.
void GameGUI::HideHintButton(bool instant, bool keepIndex) {
  Button* help = helpButton.Get();
  UIAlpha* effect = helpButtonEffect.Get();
  // A fade under a hidden button would never run and keep its part shown for the next offer.
  const bool canFade = help && effect && effect->gameObject().transform().parent() &&
                       effect->gameObject().transform().parent()->gameObject().activeInHierarchy();
  if (instant || !canFade) {
    if (help) help->SetInteractable(false);
    if (effect) effect->gameObject().SetActive(false);
  } else {
    if (effect) {
      Ref<GameObject> object = &effect->gameObject();
      effect->Play(0, false, nullptr, [object] { SetObjectActive(object, false); }, false);
    }
    if (help) help->SetInteractable(false);
  }
  if (!keepIndex) activeHintIndex = -1;
}

void GameGUI::SetMenuObjectsActive(bool active) {
  for (const Ref<GameObject>& object : menuGOs) SetObjectActive(object, active);
}

void GameGUI::SetOnScreenControlsActive(bool active) {
  if (LookPad* pad = lookPad.Get()) pad->gameObject().SetActive(active);
  if (MoveJoystick* joy = moveJoy.Get()) joy->gameObject().SetActive(active);
}

void GameGUI::OnHintButton() {
  PlayDefaultClick();
  SetObjectActive(helpPopupGO, true);
  if (UIAlpha* effect = helpPopupEffect.Get()) effect->Play(0, true, nullptr, nullptr, false);
  SetObjectActive(helpPopupAvailable, true);
}

void GameGUI::OnHintYesButton() {
  PlayDefaultClick();
  if (Button* help = helpButton.Get()) help->gameObject().SetActive(false);
  SetObjectActive(helpPopupGO, false);
  // Looked up at the tap, not when the popup opened. If nothing is found, the button and popup are
  // already closed and no hint runs.
  HintBase* hint = OfferedHint(activeHintIndex);
  if (!hint) return;
  // The hint may complete after this GUI is gone, so its callback holds a Ref and resolves it
  // then.
  const Ref<GameGUI> self = this;
  hint->ShowHint([self] {
    if (GameGUI* gui = self.Get()) gui->SetHintButtonActive();
  });
}

// Leaves the hint button and activeHintIndex alone, so the same hint can be asked for again.
void GameGUI::OnHintNoButton() {
  PlayDefaultClick();
  if (UIAlpha* effect = helpPopupEffect.Get()) {
    Ref<GameObject> popup = helpPopupGO;
    effect->Play(0, false, nullptr, [popup] { SetObjectActive(popup, false); }, false);
  } else {
    SetObjectActive(helpPopupGO, false);
  }
}

void GameGUI::SetHintButtonActive() {
  // A hint that ends as the menu comes back must not leave its button over the menu.
  if (_goingToMenu || !isLevelLoaded || !_activeLevel.Get()) return;
  if (Button* help = helpButton.Get()) help->gameObject().SetActive(true);
}

void GameGUI::HideHudForLevelEnd() {
  // Outlives this call: OnPauseButton, OnResetButton and a panel close still in its wait all test
  // it, so none of them hands the HUD or the controls back during the level end.
  _levelEnding = true;
  SetObjectActive(pauseButton, false);
  HideHintButton(true, false);
  SetObjectActive(helpPopupGO, false);
  if (isPaused) {
    // Closed as by its continue control, but the controls stay off: the level end owns the view now.
    isPaused = false;
    SetObjectActive(pauseGO, false);
  }
}

// --- pause and settings panel ------------------------------------------------------

void GameGUI::PlayPauseClick() {
  if (AudioMenu* menu = AudioMenu::Instance()) menu->PlayPauseClick();
}

// With no group in either place the result is null. The panel then still opens and closes, but its
// input is not switched, and OnEscapeKey cannot tell that a close is already running.
CanvasGroup* GameGUI::PanelGroup() const {
  if (CanvasGroup* group = pauseCanvasGroup.Get()) return group;
  GameObject* panel = pauseGO.Get();
  return panel ? panel->GetComponent<CanvasGroup>() : nullptr;
}

void GameGUI::SetPanelInteractable(bool interactable) {
  if (CanvasGroup* group = PanelGroup()) group->interactable = interactable;
}

void GameGUI::ShowPanel() {
  if (!pauseGO.Get()) LogWarning("GameGUI: pauseGO is unset; the pause and settings panel cannot show");
  if (!PanelGroup()) LogWarning("GameGUI: the pause panel has no canvas group; its input is not switched");
  SetObjectActive(comfortPageGO, false);
  // The last close switched the input off and, in a level, left it off, so each opening has to
  // switch it on again.
  SetPanelInteractable(true);
  SetObjectActive(pauseGO, true);
  // The panel may have been closed from its reset confirmation; it starts over on the settings
  // content.
  SetObjectActive(resetContainerGO, false);
  SetObjectActive(settingsContainerGO, true);
}

// The tests run in order and the first that holds supplies the reason in the log. Nothing is
// changed before all of them have passed, so a refused press leaves the HUD and the controls as
// they were.
void GameGUI::OnPauseButton() {
  const char* refused = nullptr;
  if (isPaused) refused = "the panel is already open";
  else if (_levelEnding) refused = "the level end has begun";
  else if (_goingToMenu) refused = "on the way to the menu";
  else if (!isLevelLoaded || !isInGame) refused = "no level is loaded";
  else if (GameSettings* settings = GameSettings::Instance(); settings && settings->IsLoadingLevel())
    refused = "a level is loading";
  if (refused) {
    LogInfo("GameGUI: pause ignored, ", refused);
    return;
  }
  PlayPauseClick();
  if (Analytics* analytics = Analytics::Instance()) analytics->LogPauseButton();
  if (PlayerController* player = PlayerController::Instance()) player->SetControlsState(false, false);
  SetObjectActive(pauseButton, false);
  for (const Ref<GameObject>& object : pauseGOs) SetObjectActive(object, true);
  InitSettingValues();
  isPaused = true;
  ShowPanel();
  // Keeps the index, so that closing the panel can offer the same hint again.
  if (activeHintIndex >= 0) HideHintButton(true, true);
  if (Text* label = continueText.Get()) label->SetText(CONTINUE_TEXT);
  for (const Ref<UIEffect>& tween : pauseTweens)
    if (UIEffect* effect = tween.Get()) effect->Play(0, true, nullptr, nullptr, false);
}

void GameGUI::OnSettingsButton() {
  // _playAccepted counts too: a level is already on its way then and would load under the open
  // settings screen. IE_AutoStartGame guards the opposite order.
  if (isInGame || _settingsOpen || _playAccepted) {
    LogInfo("GameGUI: settings ignored, ", isInGame ? "a level is loaded" : _settingsOpen ? "already open" : "the game is starting");
    return;
  }
  PlayPauseClick();
  SetObjectActive(settingsButton, false);
  if (Text* label = tapText.Get()) label->gameObject().SetActive(false);
  // Keeps a tap from starting a level while the settings are open; OnContinueButton gives the
  // input back.
  if (Button* play = playButton.Get()) play->SetInteractable(false);
  for (const Ref<GameObject>& object : menuSettingsGOs) SetObjectActive(object, false);
  // The panel is shared and closing it in a level does not hide these, so objects from an earlier
  // pause may still be on.
  for (const Ref<GameObject>& object : pauseGOs) SetObjectActive(object, false);
  for (const Ref<UIEffect>& tween : pauseTweens)
    if (UIEffect* effect = tween.Get()) effect->Play(0, true, nullptr, nullptr, false);
  InitSettingValues();
  if (Text* label = continueText.Get()) label->SetText(BACK_TEXT);
  _settingsOpen = true;
  ShowPanel();
}

// In a level only the closing effects start here, and IE_DeactivatePauseGUI clears isPaused after
// its wait. In the menu there is no wait: the else branch undoes OnSettingsButton step by step.
// Both ways end in the save, so slider changes are stored when the panel closes and not on each
// movement.
void GameGUI::OnContinueButton() {
  if (!isPaused && !_settingsOpen) {
    LogInfo("GameGUI: continue ignored, the panel is not open");
    return;
  }
  PlayDefaultClick();
  SetPanelInteractable(false);
  if (isInGame) {
    for (const Ref<UIEffect>& tween : pauseTweens)
      if (UIEffect* effect = tween.Get()) effect->Play(0, false, nullptr, nullptr, false);
    StartSequence(IE_DeactivatePauseGUI());
  } else {
    _settingsOpen = false;
    if (Button* play = playButton.Get()) play->SetInteractable(true);
    if (Text* label = tapText.Get()) label->gameObject().SetActive(true);
    SetObjectActive(settingsButton, true);
    SetObjectActive(pauseGO, false);
    // The menu hides the panel without a closing effect, so a scale effect still running is
    // stopped and set back for the next opening.
    if (UIScale* scale = settingsScale.Get()) {
      scale->Stop();
      scale->ResetToStart();
    }
    for (const Ref<GameObject>& object : menuSettingsGOs) SetObjectActive(object, true);
    // Worked out again because the panel offers the reset: a player at level 3 who resets has
    // currentLevel 0 by now and must read "Tap to play".
    GameSettings* settings = GameSettings::Instance();
    const int currentLevel = settings ? settings->saveData.currentLevel : 0;
    if (Text* label = tapText.Get()) label->SetText(currentLevel <= 0 ? TAP_TO_PLAY : TAP_TO_CONTINUE);
  }
  if (GameSettings* settings = GameSettings::Instance()) settings->SaveAll();
}

// Finishes the close that OnContinueButton began, after time for the effects to play. Should two
// of these run, the first clears isPaused and the second leaves at the test after the wait.
Sequence GameGUI::IE_DeactivatePauseGUI() {
  co_await Seconds(DEACTIVATE_PAUSE_SECONDS);
  // The level end or the way to the menu took over meanwhile: they own the HUD and the view.
  if (!isPaused || _levelEnding || _goingToMenu || !isLevelLoaded) co_return;
  isPaused = false;
  SetObjectActive(pauseGO, false);
  SetObjectActive(pauseButton, true);
  GameSettings* settings = GameSettings::Instance();
  if (settings && settings->saveData.currentLevel > 0)
    if (UIEffect* effect = pauseButtonFadeEffect.Get()) effect->Play(0, true, nullptr, nullptr, false);
  // Also brings up an offer that arrived during the pause. It needs isPaused cleared first, since
  // ShowHintButton returns early while that is set.
  if (activeHintIndex >= 0) ShowHintButton(activeHintIndex);
  PuzzleManager* manager = PuzzleManager::Instance();
  Camera* puzzleCamera = manager ? manager->puzzleCamera.Get() : nullptr;
  // An enabled puzzle camera means the pause was opened over a puzzle; the player's controls then
  // stay off after the close.
  if (manager && !(puzzleCamera && puzzleCamera->enabled()))
    if (PlayerController* player = PlayerController::Instance()) player->SetControlsState(true, false);
  OnPausePanelClosed();
}

bool GameGUI::SliderValue(const Ref<Slider>& slider, const char* name, float& value) {
  const Slider* s = slider.Get();
  if (!s) {
    LogWarning("GameGUI: ", name, " is unset; its option is left as it is");
    return false;
  }
  value = s->value();
  return true;
}

void GameGUI::InitSettingValues() {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) {
    LogWarning("GameGUI: no GameSettings; the sliders keep their values");
    return;
  }
  Options& o = settings->saveData.options;
  // Ties each slider to its option, fallback, log name and change handler, so that one loop serves
  // all three. `option` refers into the live record, so a repair made through it is there for the
  // next save.
  struct Entry {
    Ref<Slider>& slider;
    float& option;
    float fallback;
    const char* name;
    void (GameGUI::*handler)();
  };
  Entry entries[] = {
      {sensitivitySlider, o.sensitivity, Options::FIRST_START_SENSITIVITY, "sensitivitySlider",
       &GameGUI::OnSensitivitySliderChanged},
      {soundSlider, o.soundVolume, Options::FIRST_START_VOLUME, "soundSlider", &GameGUI::OnSoundSliderChanged},
      {musicSlider, o.musicVolume, Options::FIRST_START_VOLUME, "musicSlider", &GameGUI::OnMusicSliderChanged},
  };
  for (Entry& e : entries) {
    Slider* slider = e.slider.Get();
    if (!slider) {
      LogWarning("GameGUI: ", e.name, " is unset; it is not shown the option");
      continue;
    }
    // Repaired before the slider sees it. It also keeps the comparison below meaningful, since NaN
    // differs from every value, itself included.
    if (!std::isfinite(e.option)) {
      LogWarning("GameGUI: option behind ", e.name, " is not a number; set to ", e.fallback);
      e.option = e.fallback;
    }
    // With a slider that ends at 1 and an option of 1.5, the slider shows 1, the two differ, and
    // the handler writes 1 back. If the slider's own change event has already done so, they are
    // equal and the handler is not called again.
    slider->SetValue(e.option);
    // An unchanged slider raises nothing: a value it clamped must still reach the option.
    if (slider->value() != e.option) (this->*e.handler)();
  }
}

void GameGUI::OnSensitivitySliderChanged() {
  float value = 0;
  if (!SliderValue(sensitivitySlider, "sensitivitySlider", value)) return;
  // Limited to the option's own range, whatever range the slider in the scene was given.
  value = std::clamp(value, Options::SENSITIVITY_MIN, Options::SENSITIVITY_MAX);
  ApplySensitivity(value);
  if (GameSettings* settings = GameSettings::Instance()) settings->saveData.options.sensitivity = value;
}

// Does no limiting itself; the callers do that first. A missing pad or player is skipped, which is
// why InitSettings applies the value again for each level.
void GameGUI::ApplySensitivity(float sensitivity) {
  if (LookPad* pad = lookPad.Get()) pad->SetSensitivity(sensitivity);
  if (PlayerController* player = PlayerController::Instance()) player->SetMouseSensitivity(sensitivity);
}

void GameGUI::OnSoundSliderChanged() {
  float value = 0;
  if (!SliderValue(soundSlider, "soundSlider", value)) return;
  if (GameSettings* settings = GameSettings::Instance()) {
    // Stored before the call below, which takes no volume: the record has to hold the new value by
    // then. The music handler follows the same order.
    settings->saveData.options.soundVolume = std::clamp(value, 0.0f, 1.0f);
    settings->OnSoundsButton();
  }
}

void GameGUI::OnSoundSliderReleased() { PlayDefaultClick(); }

void GameGUI::OnMusicSliderChanged() {
  float value = 0;
  if (!SliderValue(musicSlider, "musicSlider", value)) return;
  if (GameSettings* settings = GameSettings::Instance()) {
    settings->saveData.options.musicVolume = std::clamp(value, 0.0f, 1.0f);
    settings->OnMusicButton();
  }
}

void GameGUI::OnShowResetConfirmation() {
  PlayDefaultClick();
  SetObjectActive(resetContainerGO, true);
  SetObjectActive(settingsContainerGO, false);
}

void GameGUI::OnCancelReset() {
  PlayDefaultClick();
  SetObjectActive(resetContainerGO, false);
  SetObjectActive(settingsContainerGO, true);
  // Sets the confirmation's scale effect back to its start, ready for the next time it is shown.
  if (UIScale* scale = resetScale.Get()) scale->ResetToStart();
}

void GameGUI::OnResetButton() {
  if (_goingToMenu || _levelEnding) {
    LogInfo("GameGUI: reset ignored, ", _goingToMenu ? "on the way to the menu" : "the level end has begun");
    return;
  }
  PlayDefaultClick();
  if (Analytics* analytics = Analytics::Instance()) analytics->LogProgressReset();
  if (GameSettings* settings = GameSettings::Instance()) {
    settings->saveData.currentLevel = 0;
    settings->saveData.tutorialStep = 0;
    settings->saveData.levelsProgress.reset();
    // In a level the scene lives on for at least 1.7 s while GoToMenu runs. Freezing before the
    // save and before leaving keeps that level from writing back the progress just cleared.
    settings->FreezeProgressUntilLevelUnloads();
    settings->SaveAll();
  } else {
    LogWarning("GameGUI: no GameSettings; nothing to reset");
  }
  SetObjectActive(resetContainerGO, false);
  // In the menu OnContinueButton closes the panel and derives the tap label from the level number
  // that is now 0.
  if (isInGame)
    GoToMenu();
  else
    OnContinueButton();
}

}  // namespace tv
