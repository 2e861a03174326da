#pragma once
// Sound building blocks for the generator: buffers, filters, envelopes,
// oscillators and a reverb. Everything is double precision and free of
// state outside the objects, so results depend only on the inputs.
#include <cmath>
#include <cstddef>
#include <vector>

#include "Rng.h"

namespace tv::assetgen {

constexpr int RATE = 44100;
constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;

inline std::size_t Samples(double seconds) { return static_cast<std::size_t>(std::lround(seconds * RATE)); }
inline double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// A mono or stereo sound; mono sounds use `left` only.
struct Sound {
  int channels = 1;
  std::vector<double> left;
  std::vector<double> right;

  static Sound Mono(std::size_t frames) { return Sound{1, std::vector<double>(frames, 0.0), {}}; }
  static Sound Stereo(std::size_t frames) {
    return Sound{2, std::vector<double>(frames, 0.0), std::vector<double>(frames, 0.0)};
  }
  std::size_t Frames() const { return left.size(); }
};

// Adds `note` at `start` with the given channel gains. With `wrap` the part
// past the end continues at the start (for loops).
void Place(Sound& into, const std::vector<double>& note, long start, double gainLeft, double gainRight, bool wrap);
// Equal-power pan: -1 left, +1 right.
void PanGains(double pan, double& left, double& right);
// Scales so the loudest sample has magnitude `peak`.
void Normalize(Sound& s, double peak);
// Raised-cosine fades over `frames` at the start and at the end.
void FadeEnds(Sound& s, std::size_t inFrames, std::size_t outFrames);

// Topology-preserving state-variable filter; cutoff may change per sample.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  Out Process(double x, double cutoffHz, double q);
  double Low(double x, double hz, double q = 0.7071) { return Process(x, hz, q).low; }
  double Band(double x, double hz, double q = 0.7071) { return Process(x, hz, q).band; }
  double High(double x, double hz, double q = 0.7071) { return Process(x, hz, q).high; }

 private:
  double _ic1 = 0.0, _ic2 = 0.0;
};

// Envelope: linear attack, hold, exponential-ish release to zero (cosine tail).
double AttackRelease(double t, double attack, double hold, double release);
// Percussive: fast attack then exponential decay with time constant `decay`.
double Percussive(double t, double attack, double decay);

// Band-limited sawtooth (polyBLEP) with its own phase.
class Saw {
 public:
  double Next(double hz);

 private:
  double _phase = 0.0;
};

// Pink noise (filtered white, Kellet's economy method).
class PinkNoise {
 public:
  explicit PinkNoise(std::uint64_t seed) : _rng(seed) {}
  double Next();

 private:
  Rng _rng;
  double _b0 = 0, _b1 = 0, _b2 = 0;
};

// Stereo reverb: parallel damped combs into series allpasses per channel,
// with slightly different delay lengths for width.
class Reverb {
 public:
  Reverb(double roomSize, double damping);
  // Adds `wet` of the reverberated signal to s. With `circular` the reverb
  // runs over the sound twice and keeps the second pass, so the tail of the
  // end rings into the start (seamless loops).
  void Apply(Sound& s, double wet, bool circular);

 private:
  struct Comb {
    std::vector<double> line;
    std::size_t pos = 0;
    double store = 0.0;
  };
  struct Allpass {
    std::vector<double> line;
    std::size_t pos = 0;
  };
  struct Channel {
    std::vector<Comb> combs;
    std::vector<Allpass> allpasses;
  };
  double Step(Channel& c, double x);

  double _feedback;
  double _damping;
  Channel _channels[2];
};

// Feedback echo: adds repeats every `delay` seconds, each `feedback` times
// the previous. Stereo echoes alternate sides.
void Echo(Sound& s, double delay, double feedback, double mix, bool circular);

}  // namespace tv::assetgen
