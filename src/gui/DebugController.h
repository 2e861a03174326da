#pragma once
// DebugController: the development overlay. At start it removes its frame
// counter and testing text; it is kept across scene loads while its canvas
// still has children (the two just removed count until the frame ends),
// else it removes its canvas and itself. At most one is kept: a later one
// that finds a kept one removes itself and its canvas. An unset counter or
// testing text logs one line and the rest goes on. Main thread only.
#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/ui/Canvas.h"

namespace tv {

class DebugController : public Component {
  TV_COMPONENT(DebugController)
 public:
  Ref<Canvas> canvas;
  Ref<GameObject> fpsCounter;
  Ref<GameObject> testingText;

  bool kept() const { return _kept; }

  static void Reflect(Reflector<DebugController>& r) {
    r.Field("canvas", &DebugController::canvas)
        .Field("fpsCounter", &DebugController::fpsCounter)
        .Field("testingText", &DebugController::testingText);
  }

 protected:
  void Start() override;

 private:
  // Removes the canvas's object (when set) and this object.
  void RemoveSelf();
  bool _kept = false;
};

}  // namespace tv
