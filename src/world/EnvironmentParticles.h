#pragma once
// EnvironmentParticles: an ambient particle effect that EnvironmentTrigger
// sets off. Play() starts `_particleSystem` unless it is already playing;
// without one it does nothing (logged once). Main thread only.
#include "platform/engine/Reflection.h"
#include "platform/graphics/ParticleSystem.h"

namespace tv {

class EnvironmentParticles : public Component {
  TV_COMPONENT(EnvironmentParticles)
 public:
  Ref<ParticleSystem> _particleSystem;

  void Play();

  static void Reflect(Reflector<EnvironmentParticles>& r) {
    r.Field("_particleSystem", &EnvironmentParticles::_particleSystem).Method("Play", &EnvironmentParticles::Play);
  }

 private:
  bool _reported = false;
};

}  // namespace tv
