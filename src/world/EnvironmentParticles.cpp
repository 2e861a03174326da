/*
 * Starts a particle effect on request, leaving one that is already playing undisturbed so repeated
 * triggers do not restart it.
 */
#include "world/EnvironmentParticles.h"

#include "platform/base/Log.h"

namespace tv {

void EnvironmentParticles::Play() {
  ParticleSystem* particles = _particleSystem.Get();
  if (!particles) {
    if (!_reported)
      LogWarning("EnvironmentParticles '", gameObject().name, "': _particleSystem is not set; nothing plays");
    _reported = true;
    return;
  }
  if (!particles->isPlaying()) particles->Play();
}

}  // namespace tv
