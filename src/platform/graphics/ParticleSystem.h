#pragma once
// ParticleSystem: points emitted from a shape, moving under their start
// speed and gravity, drawn by the render system as camera-facing quads
// (world-space UI quads, alpha blended) in every camera.
//
// Timeline: Play() starts a cycle of `duration` seconds; particles come out
// at `rateOverTime` per second and in `bursts` at their times (a burst at 0
// comes out in Play itself); a looping system starts the next cycle at the
// end of each, a non-looping one stops emitting. isPlaying is true from Play
// until Stop(), or, without loop, until the cycle has ended and the last
// particle has died. Play while playing changes nothing. Stop() ends the
// emission at once; the particles already out live their lives (Clear()
// removes them). playOnAwake plays whenever the component is enabled on an
// active object; disabling it stops and clears.
//
// Simulation runs in Update with the frame's time; particles live in world
// space (they stay where they were emitted when the emitter moves) unless
// simulationSpace is Local. Random values come from the system's own
// generator, seeded at each Play from `seed`, or, when seed is 0, from the
// engine's Random::Global(): a run with the same global seed repeats itself.
//
// Scene data: {"type": "ParticleSystem", "duration": 5, "loop": true,
//   "playOnAwake": true, "startLifetime": 5 | [min, max], "startSpeed": 5,
//   "startSize": 1, "startColor": [1,1,1,1], "gravity": 0 (x 9.81 m/s^2 down),
//   "rateOverTime": 10, "bursts": [{"time": 0, "count": 30}],
//   "maxParticles": 1000, "shape": "Sphere" | "Cone" | "Box",
//   "radius": 1, "angle": 25 (cone half-angle, degrees), "boxSize": [1,1,1],
//   "sizeOverLifetime": CURVE (multiplier over 0..1 of life; no keys = 1),
//   "colorOverLifetime": GRADIENT (multiplies startColor; no keys = white),
//   "simulationSpace": "World" | "Local", "seed": 0,
//   "texture": "textures/dust.png" (assets-root relative; "" = plain quads)}
// Cones and boxes emit along the object's forward axis (+z), spheres outward.
// Memory: the particle buffer is reserved for maxParticles at Play (at most
// MAX_PARTICLES); a playing system allocates nothing per frame.
#include <string>
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/graphics/Gradient.h"
#include "platform/math/Random.h"

namespace tv {

enum class ParticleShape { Sphere, Cone, Box };
enum class ParticleSpace { World, Local };

}  // namespace tv

TV_ENUM_NAMES(tv::ParticleShape, "Sphere", "Cone", "Box")
TV_ENUM_NAMES(tv::ParticleSpace, "World", "Local")

namespace tv {

// A value drawn uniformly from [min, max] (equal for a constant).
struct ParticleRange {
  float min = 0, max = 0;
  ParticleRange() = default;
  ParticleRange(float v) : min(v), max(v) {}  // NOLINT: a constant reads as a number
  ParticleRange(float lo, float hi) : min(lo), max(hi) {}
  float Sample(Random& rng) const { return min == max ? min : rng.Range(min, max); }
};

// A number, or [min, max].
template <> struct FieldTraits<ParticleRange> {
  static bool Load(const json& j, ParticleRange& v, LoadContext& c);
  static ojson Dump(const ParticleRange& v, DumpContext&);
  static void Clone(ParticleRange& d, const ParticleRange& s, CloneContext&) { d = s; }
};

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 0;
  static void Reflect(Reflector<ParticleBurst>& r) { r.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count); }
};

struct Particle {
  Vector3 position;  // world, or local to the emitter (simulationSpace Local)
  Vector3 velocity;  // metres per second, same space
  float age = 0;
  float lifetime = 1;
  float size = 1;
  Color color{1, 1, 1, 1};
};

class ParticleSystem : public Component {
  TV_COMPONENT(ParticleSystem)
 public:
  static constexpr int MAX_PARTICLES = 100000;

  float duration = 5.0f;
  bool loop = true;
  bool playOnAwake = true;
  ParticleRange startLifetime{5.0f};
  ParticleRange startSpeed{5.0f};
  ParticleRange startSize{1.0f};
  Color startColor{1, 1, 1, 1};
  float gravity = 0.0f;
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  int maxParticles = 1000;
  ParticleShape shape = ParticleShape::Cone;
  float radius = 1.0f;
  float angle = 25.0f;
  Vector3 boxSize{1, 1, 1};
  Curve sizeOverLifetime;
  Gradient colorOverLifetime;
  ParticleSpace simulationSpace = ParticleSpace::World;
  int seed = 0;
  std::string texture;

  static void Reflect(Reflector<ParticleSystem>& r);

  void Play();
  void Stop();
  void Clear() { _particles.clear(); }
  bool isPlaying() const { return _playing; }
  bool isEmitting() const { return _emitting; }
  int particleCount() const { return int(_particles.size()); }
  // Time into the current cycle, seconds.
  float time() const { return _time; }

  // Advances by dt seconds (Update calls it with the frame's time).
  void Simulate(float dt);

  const std::vector<Particle>& particles() const { return _particles; }
  // Where particle p is drawn, in world space, and its size and colour now.
  Vector3 WorldPosition(const Particle& p) const;
  float CurrentSize(const Particle& p) const;
  Color CurrentColor(const Particle& p) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Emit(int count);
  void FireBursts(float from, float to, bool includeFrom);
  int Capacity() const;
  Vector3 RandomUnitVector();

  std::vector<Particle> _particles;
  Random _rng;
  float _time = 0;
  float _emitCarry = 0;
  bool _playing = false;
  bool _emitting = false;
};

}  // namespace tv
