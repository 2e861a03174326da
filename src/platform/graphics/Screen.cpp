/*
 * Raises each side to 1 separately, so 0x720 is stored as 1x720.
 */
#include "platform/graphics/Screen.h"

namespace tv {

void Screen::SetSize(int width, int height) {
  _width = width < 1 ? 1 : width;
  _height = height < 1 ? 1 : height;
}

}  // namespace tv
