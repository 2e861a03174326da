/*
 * Turns UI callbacks into a click count and a stored value, mirrored to widgets.
 */
#include "gui/DemoProbe.h"

#include <string>

namespace tv {

void DemoProbe::OnClick() {
  ++clicks;
  if (Text* text = label.Get()) text->SetText("Clicked " + std::to_string(clicks));
}

void DemoProbe::OnValue(float v) {
  value = v;
  if (UIImage* image = fill.Get()) image->SetFillAmount(v);
}

}  // namespace tv
