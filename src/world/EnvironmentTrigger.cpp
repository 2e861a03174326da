/*
 * Fires sound and particles when the player enters an armed volume; Update arms it and a firing
 * disarms it.
 */
#include "world/EnvironmentTrigger.h"

#include "platform/engine/Time.h"

namespace tv {

void EnvironmentTrigger::Update() {
  if (triggerCount != 0 && triggeredCounter >= triggerCount) return;
  // The comparison is strict: with timer and interval both 0, the first frame only adds its time
  // and the next one arms.
  if (timer > triggerInterval)
    canTrigger = true;
  else
    timer += Time::deltaTime;
}

void EnvironmentTrigger::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag(PLAYER_TAG) || !canTrigger) return;
  Random& rng = random ? *random : Random::Global();
  const float draw = rng.Value();
  // Value() reaches 1 itself; a certain chance must not miss on that draw.
  if (!(draw < triggerChance) && triggerChance < 1.0f) return;
  timer = 0.0f;
  canTrigger = false;
  ++triggeredCounter;
  if (EnvironmentAudio* audio = myAudio.Get()) audio->Play();
  if (EnvironmentParticles* particles = myParticles.Get()) particles->Play();
}

}  // namespace tv
