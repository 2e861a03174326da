/*
 * Runs the end screen in two phases: Start picks what to show from the stored finishedGame flag
 * and then sets that flag, and Update counts frame time towards making the menu button usable.
 * GoToMenu handles the tap and takes the button's interactable state as its gate.
 */
#include "gui/GoToMenuDelayed.h"

#include "core/GameSettings.h"
#include "gui/GameGUI.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace tv {

void GoToMenuDelayed::Start() {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) LogWarning("GoToMenuDelayed: no GameSettings; the reset text stays hidden");
  // Read before the flag is set below: the first arrival sees false and hides the text, later ones
  // see true.
  const bool again = settings && settings->finishedGame;
  if (GameObject* text = _resetText.Get())
    text->SetActive(again);
  else
    LogWarning("GoToMenuDelayed: _resetText is unset; the way to start over is not shown");
  if (settings) settings->finishedGame = true;
  if (!_menuButton.Get()) LogWarning("GoToMenuDelayed: _menuButton is unset; the menu cannot be reached from here");
  if (!_fade.Get()) LogWarning("GoToMenuDelayed: _fade is unset; the way back starts without the end screen fading");
}

void GoToMenuDelayed::Update() {
  if (_timer >= MENU_DELAY) return;
  _timer += Time::deltaTime;
  if (_timer <= MENU_DELAY) return;
  _timer = MENU_DELAY;
  if (Button* button = _menuButton.Get()) button->SetInteractable(true);
}

void GoToMenuDelayed::GoToMenu() {
  Button* button = _menuButton.Get();
  if (button && !button->interactable) {
    LogInfo("GoToMenuDelayed: menu tap ignored, the button is not usable yet");
    return;
  }
  // Locked first, so a second tap during the fade stops at the check above.
  if (button) button->SetInteractable(false);
  if (UIAlpha* fade = _fade.Get()) fade->Play(0, true, nullptr, nullptr, false);
  if (GameGUI* gui = GameGUI::Instance())
    gui->GoToMenu();
  else
    LogWarning("GoToMenuDelayed: no GameGUI; the menu cannot come back");
}

}  // namespace tv
