#pragma once
// FPS: shows the frame rate as 1 / the mean of the last sampleCount frame
// times (fewer while fewer have been seen), as a whole number. The list is
// reserved once; a steady frame allocates only when the text changes.
#include <deque>

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/ui/Text.h"

namespace tv {

class FPS : public Component {
  TV_COMPONENT(FPS)
 public:
  Ref<Text> fpsText;
  std::deque<float> dTimes;
  int sampleCount = 120;

  // The rate of the kept frame times (0 with none).
  float Rate() const;

  static void Reflect(Reflector<FPS>& r) { r.Field("fpsText", &FPS::fpsText).Field("sampleCount", &FPS::sampleCount); }

 protected:
  void Update() override;

 private:
  double _sum = 0.0;
  bool _warned = false;
};

}  // namespace tv
