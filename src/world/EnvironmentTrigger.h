#pragma once
// EnvironmentTrigger: an ambience volume. Each frame, until `triggerCount`
// firings have happened (0: no limit), `timer` grows by the frame time
// until it passes `triggerInterval`, which arms it (`canTrigger`). An armed
// volume fires when the player (tag "Player") enters and a draw in 0..1 is
// below `triggerChance`: timer 0, disarmed, one more firing, then
// `myAudio.Play()` and `myParticles.Play()` (each when set). An unlucky draw
// leaves it armed for the next entry. A chance of 1 or more always fires.
// Main thread only.
#include "audio/EnvironmentAudio.h"
#include "platform/engine/Reflection.h"
#include "platform/math/Random.h"
#include "world/EnvironmentParticles.h"

namespace tv {

class EnvironmentTrigger : public Component {
  TV_COMPONENT(EnvironmentTrigger)
 public:
  static constexpr const char* PLAYER_TAG = "Player";

  Ref<EnvironmentParticles> myParticles;
  Ref<EnvironmentAudio> myAudio;
  float triggerChance = 0.0f;
  float triggerInterval = 0.0f;
  int triggerCount = 0;
  float timer = 0.0f;  // run time from here on
  bool canTrigger = false;
  int triggeredCounter = 0;
  // The firing draw; null means Random::Global().
  Random* random = nullptr;

  static void Reflect(Reflector<EnvironmentTrigger>& r) {
    r.Field("myParticles", &EnvironmentTrigger::myParticles)
        .Field("myAudio", &EnvironmentTrigger::myAudio)
        .Field("triggerChance", &EnvironmentTrigger::triggerChance)
        .Field("triggerInterval", &EnvironmentTrigger::triggerInterval)
        .Field("triggerCount", &EnvironmentTrigger::triggerCount)
        .Field("timer", &EnvironmentTrigger::timer)
        .Field("canTrigger", &EnvironmentTrigger::canTrigger)
        .Field("triggeredCounter", &EnvironmentTrigger::triggeredCounter);
  }

 protected:
  void Update() override;
  void OnTriggerEnter(GameObject& other) override;
};

}  // namespace tv
