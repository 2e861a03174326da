/*
 * Emits particles, moves them and removes them when their lifetime is over. Play resets the cycle,
 * seeds the generator and fires the bursts at time 0; Update then calls Simulate with the frame
 * time. Simulate ages and moves the existing particles first and emits afterwards, so new ones
 * appear at their start position. Rate and bursts both end in Emit, which enforces the capacity.
 * The cycle time and the unfinished fraction of a particle carry over between calls.
 */
#include "platform/graphics/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace tv {
namespace {
constexpr float GRAVITY = 9.81f;
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

bool FieldTraits<ParticleRange>::Load(const json& j, ParticleRange& v, LoadContext& c) {
  if (j.is_number()) {
    float f = 0;
    if (!FieldTraits<float>::Load(j, f, c)) return false;
    v = ParticleRange(f);
    return true;
  }
  float f[2];
  if (!LoadFloats(j, f, 2, c, "a number or [min, max]")) return false;
  v = ParticleRange(f[0], f[1]);
  return true;
}

ojson FieldTraits<ParticleRange>::Dump(const ParticleRange& v, DumpContext&) {
  // A constant is written back as a plain number: [3, 3] is saved as 3 and loads as the same
  // range.
  if (v.min == v.max) return DumpFloat(v.min);
  return ojson::array({DumpFloat(v.min), DumpFloat(v.max)});
}

void ParticleSystem::Reflect(Reflector<ParticleSystem>& r) {
  r.Field("duration", &ParticleSystem::duration)
      .Field("loop", &ParticleSystem::loop)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("shape", &ParticleSystem::shape)
      .Field("radius", &ParticleSystem::radius)
      .Field("angle", &ParticleSystem::angle)
      .Field("boxSize", &ParticleSystem::boxSize)
      .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
      .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
      .Field("simulationSpace", &ParticleSystem::simulationSpace)
      .Field("seed", &ParticleSystem::seed)
      .Field("texture", &ParticleSystem::texture)
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::Stop);
}

int ParticleSystem::Capacity() const { return std::clamp(maxParticles, 0, MAX_PARTICLES); }

void ParticleSystem::Play() {
  if (_playing) return;
  _playing = true;
  _emitting = true;
  _time = 0;
  _emitCarry = 0;
  // Going through 32 unsigned bits keeps a negative seed from being sign-extended: -1 becomes
  // 4294967295.
  _rng.InitState(seed != 0 ? std::uint64_t(std::uint32_t(seed)) : Random::Global().NextU64());
  // Reserved before the first burst, so that emitting up to the capacity does not reallocate.
  // Particles left over from an earlier run stay and use up part of it.
  _particles.reserve(size_t(Capacity()));
  // The range from 0 to 0 with its start included picks exactly the bursts at time 0.
  FireBursts(0, 0, true);
}

void ParticleSystem::Stop() {
  _playing = false;
  _emitting = false;
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  Stop();
  Clear();
}

void ParticleSystem::Update() { Simulate(Time::deltaTime); }

// Covers the times after from, up to and including to, so neighbouring steps never share a burst:
// one at 0.5 fires in the step 0 to 0.5 and not in 0.5 to 1. includeFrom is for the start of a
// cycle, which no earlier step has covered.
void ParticleSystem::FireBursts(float from, float to, bool includeFrom) {
  for (const auto& b : bursts) {
    const bool after = includeFrom ? b.time >= from : b.time > from;
    if (after && b.time <= to && b.count > 0) Emit(b.count);
  }
}

Vector3 ParticleSystem::RandomUnitVector() {
  for (int attempt = 0; attempt < 32; ++attempt) {
    const Vector3 v{_rng.Range(-1.0f, 1.0f), _rng.Range(-1.0f, 1.0f), _rng.Range(-1.0f, 1.0f)};
    const float sq = v.SqrMagnitude();
    // Points outside the unit ball are rejected because the cube's corners would otherwise favour
    // diagonal directions. Very short vectors are rejected too, as dividing by their length is
    // imprecise. The attempt limit bounds the loop.
    if (sq > 1e-6f && sq <= 1.0f) return v / std::sqrt(sq);
  }
  return Vector3::Up();
}

void ParticleSystem::Emit(int count) {
  const int room = Capacity() - int(_particles.size());
  // Particles beyond the free room are dropped, not postponed.
  count = std::min(count, room);
  if (count <= 0) return;
  const Transform& t = transform();
  const bool world = simulationSpace == ParticleSpace::World;
  const Matrix4 toWorld = world ? t.localToWorldMatrix() : Matrix4::Identity();
  const float r = std::max(Finite(radius, 0), 0.0f);
  const float coneAngle = std::clamp(Finite(angle, 0), 0.0f, 90.0f) * DEG2RAD;
  for (int i = 0; i < count; ++i) {
    Vector3 pos, dir;
    switch (shape) {
      case ParticleShape::Sphere:
        dir = RandomUnitVector();
        // The cube root spreads points evenly through the volume: a random 0.125 lands at half the
        // radius, which encloses an eighth of the ball.
        pos = dir * (r * std::cbrt(_rng.Value()));
        break;
      case ParticleShape::Cone: {
        // The square root does the same for a disc: a random 0.25 lands at half the radius, which
        // encloses a quarter of the area.
        const float along = std::sqrt(_rng.Value());
        const float phi = _rng.Range(0.0f, 2.0f * PI);
        const Vector3 radial{std::cos(phi), std::sin(phi), 0};
        pos = radial * (r * along);
        // The tilt grows from the axis to the rim: with an angle of 25, a particle starting
        // halfway out leans 12.5 degrees.
        const float tilt = coneAngle * along;
        dir = radial * std::sin(tilt) + Vector3::Forward() * std::cos(tilt);
        break;
      }
      case ParticleShape::Box:
        pos = {boxSize.x * _rng.Range(-0.5f, 0.5f), boxSize.y * _rng.Range(-0.5f, 0.5f),
               boxSize.z * _rng.Range(-0.5f, 0.5f)};
        dir = Vector3::Forward();
        break;
    }
    Particle p;
    p.lifetime = std::max(Finite(startLifetime.Sample(_rng), 0), 0.0f);
    const float speed = Finite(startSpeed.Sample(_rng), 0);
    p.size = std::max(Finite(startSize.Sample(_rng), 0), 0.0f);
    p.color = startColor;
    if (world) {
      p.position = toWorld.MultiplyPoint3x4(pos);
      // Only the rotation is applied, so scaling the object moves the start points but does not
      // change the speed.
      p.velocity = (t.rotation() * dir) * speed;
    } else {
      p.position = pos;
      p.velocity = dir * speed;
    }
    if (p.lifetime > 0) _particles.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  // Written as a negation so that NaN is turned away too; a frame time of 0 changes nothing.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  Vector3 g{0, -GRAVITY * Finite(gravity, 0), 0};
  // Gravity points down in the world, so for local particles it is turned into the emitter's
  // space; a tilted emitter still lets them fall straight down.
  if (simulationSpace == ParticleSpace::Local) g = transform().rotation().Inverse() * g;
  for (size_t i = 0; i < _particles.size();) {
    Particle& p = _particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle takes the place of the dead one, and i stays put so that the moved one
      // is still processed in this step. The order of particles is not kept.
      p = _particles.back();
      _particles.pop_back();
      continue;
    }
    // Velocity is updated before position, so the new speed already counts: from rest, 0.1 s at
    // normal gravity gives -0.981 m/s and a move of -0.0981 m.
    p.velocity = p.velocity + g * dt;
    p.position = p.position + p.velocity * dt;
    ++i;
  }

  if (_emitting) {
    // The lower bound keeps a zero or negative duration from producing cycles that use up no time.
    const float cycle = std::max(Finite(duration, 0), 0.001f);
    const float rate = std::max(Finite(rateOverTime, 0), 0.0f);
    float remaining = dt;
    // A long frame may cross several cycle ends; each crossing restarts the
    // bursts (loop) or ends the emission.
    // Sums of frame times miss exact ends by rounding; within TOLERANCE an
    // end (or a whole particle) counts as reached.
    constexpr float TOLERANCE = 1e-5f;
    // The guard bounds the work of one call when code passes a huge dt.
    for (int guard = 0; remaining > 0 && _emitting && guard < 10000; ++guard) {
      const float from = _time;
      const float toEnd = cycle - _time;
      float step = remaining;
      if (remaining >= toEnd - TOLERANCE) {
        step = std::max(toEnd, 0.0f);
        _time = cycle;
        // The rest of the frame goes to the next cycle: with a cycle of 5, a time of 4.9 and a dt
        // of 0.3, this pass takes 0.1 and leaves 0.2.
        remaining = 0.0f > remaining - toEnd ? 0.0f : remaining - toEnd;
      } else {
        _time += step;
        remaining = 0;
      }
      // Fractions add up over frames: at 10 per second and 0.016 s, each frame adds 0.16, so the
      // seventh reaches 1.12, emits one particle and keeps 0.12.
      _emitCarry += rate * step;
      const int n = int(std::floor(_emitCarry + 1e-4f));
      _emitCarry -= float(n);
      Emit(n);
      // The start is excluded because the previous step, Play or the loop restart has already
      // fired it.
      FireBursts(from, _time, false);
      if (_time >= cycle) {
        if (loop) {
          _time = 0;
          FireBursts(0, 0, true);
        } else {
          _emitting = false;
        }
      }
    }
  }
  // Checked after the emission, so particles that came out in the last step still keep the system
  // playing.
  if (_playing && !_emitting && _particles.empty()) _playing = false;
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == ParticleSpace::World ? p.position : transform().TransformPoint(p.position);
}

// Worked out from the age on each call, so an edited curve shows on particles already out. A
// result below zero is cut to 0.
float ParticleSystem::CurrentSize(const Particle& p) const {
  const float life = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
  const float k = sizeOverLifetime.keys.empty() ? 1.0f : sizeOverLifetime.Evaluate(life);
  return std::max(p.size * k, 0.0f);
}

// The start colour was copied at emission, so changing startColor affects new particles only,
// while a changed gradient affects those already out.
Color ParticleSystem::CurrentColor(const Particle& p) const {
  const float life = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
  return p.color * colorOverLifetime.Evaluate(life);
}

}  // namespace tv
