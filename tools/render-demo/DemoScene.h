#pragma once
// The demo's content: stone boxes in fog, a line, a text panel. Shared by the
// window run, the headless run and the frame benchmark.
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/TextLayout.h"

namespace tv {

class DemoScene {
 public:
  // Creates meshes and the font texture on `device` (which must outlive the scene).
  explicit DemoScene(RenderDevice& device);
  // Records one frame; `time` in seconds animates nothing when 0.
  void Draw(float aperture, float time = 0.0f);

 private:
  RenderDevice& _device;
  MeshId _ground = 0, _block = 0, _pillar = 0, _ball = 0, _glass = 0;
  Font _font;
  TextLayout _title, _caption;
  std::vector<UIVertex> _uiScratch;
};

}  // namespace tv
