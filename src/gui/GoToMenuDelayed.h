#pragma once
// GoToMenuDelayed: the end screen's way back. Its reset text shows from the
// second arrival in a run (GameSettings.finishedGame); the menu button
// becomes usable after MENU_DELAY seconds and its first tap starts the
// return (the button goes non-interactable, the screen fades, GameGUI takes
// the game to the menu). Each unset reference logs one line at start and
// only its own part is skipped. Main thread only.
#include "gui/UIAlpha.h"
#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/ui/Button.h"

namespace tv {

class GoToMenuDelayed : public Component {
  TV_COMPONENT(GoToMenuDelayed)
 public:
  static constexpr float MENU_DELAY = 4.0f;

  Ref<Button> _menuButton;
  Ref<UIAlpha> _fade;
  Ref<GameObject> _resetText;
  float _timer = 0.0f;

  // Bound to _menuButton.
  void GoToMenu();

  static void Reflect(Reflector<GoToMenuDelayed>& r) {
    r.Field("_menuButton", &GoToMenuDelayed::_menuButton)
        .Field("_fade", &GoToMenuDelayed::_fade)
        .Field("_resetText", &GoToMenuDelayed::_resetText)
        .Field("_timer", &GoToMenuDelayed::_timer)
        .Method("GoToMenu", &GoToMenuDelayed::GoToMenu);
  }

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace tv
