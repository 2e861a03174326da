#pragma once
// Small shared helpers of the game.
#include <concepts>
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace tv {

// Anything with a colour behind an accessor pair.
template <typename W>
concept ColorHolder = requires(W w, Color c) {
  { w.color() } -> std::convertible_to<Color>;
  w.SetColor(c);
};

// UI graphics (texts, images) keep their colour in a public `color` field.
template <typename W>
concept ColorFieldHolder = requires(W w, Color c) {
  { w.color } -> std::convertible_to<Color>;
  w.SetColor(c);
};

struct Functions {
  // Calls `action` on every element, first to last.
  template <typename T, typename F> static void DoForEach(const std::vector<T>& items, F&& action) {
    for (const T& item : items) action(item);
  }
  // Sets the alpha of the widget's colour, keeping red, green and blue.
  template <ColorHolder W> static void SetColorAlpha(W& widget, float a) {
    Color c = widget.color();
    c.a = a;
    widget.SetColor(c);
  }
  template <ColorFieldHolder W> static void SetColorAlpha(W& widget, float a) {
    Color c = widget.color;
    c.a = a;
    widget.SetColor(c);
  }
  // True when f equals target or lies strictly within range of it.
  static bool IsInRange(float f, float target, float range) {
    return f == target || (f > target - range && f < target + range);
  }
  // Opens the game's page in the app store: Config "store_link_form" with
  // its "{id}" replaced by the URL-encoded Config "package_id". Only an
  // https link or one in the store's own scheme (Config "store_scheme") is
  // handed to the platform (OpenUrl; headless runs log it). A missing value,
  // a form without "{id}" or a refused link is logged as an error and
  // opens nothing. True when the platform took the link. Main thread.
  static bool RateGame();
  // The link RateGame opens, or empty (logged) when the configuration
  // does not give an acceptable one.
  static std::string StoreLink();
};

}  // namespace tv
