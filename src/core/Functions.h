#pragma once
// Small shared helpers of the game.
#include <functional>
#include <vector>

#include "platform/math/Color.h"

namespace tv {

// Anything with a colour: UI texts and images.
template <typename W>
concept ColorHolder = requires(W w, Color c) {
  { w.color() } -> std::convertible_to<Color>;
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
  // True when f equals target or lies strictly within range of it.
  static bool IsInRange(float f, float target, float range) {
    return f == target || (f > target - range && f < target + range);
  }
};

}  // namespace tv
