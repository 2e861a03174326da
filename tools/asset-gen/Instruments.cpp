/*
 * Synthesises single mono notes and noise effects as vectors of samples at RATE. Each generator
 * sizes its buffer from the durations it is given, then fills it sample by sample from oscillators
 * or filtered noise, shaped by an envelope. Phases, filters and random sources are local to a
 * call, so equal arguments give equal samples. The noise generators draw from one seeded sequence,
 * so adding or reordering a draw changes the sound that follows it.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>

#include "Dsp.h"

namespace tv::assetgen {

// Attack, hold and release add up to the buffer length as long as duration is at least attack. The
// seed only sets where the slow filter movement starts, so chord notes with different seeds do not
// sweep in step.
std::vector<double> PadNote(double hz, double duration, double attack, double release, double cutoffHz,
                            std::uint64_t seed) {
  Rng rng(seed);
  std::size_t n = Samples(duration + release);
  std::vector<double> out(n);
  Saw saws[3];
  const double detune[3] = {-0.0045, 0.0, 0.0052};
  Svf lp, lp2;
  double lfoPhase = rng.Uniform() * TAU;
  double hold = std::max(0.0, duration - attack);
  for (std::size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / RATE;
    double v = 0.0;
    for (int k = 0; k < 3; ++k) v += saws[k].Next(hz * (1.0 + detune[k]));
    double cutoff = cutoffHz * (1.0 + 0.25 * std::sin(lfoPhase + TAU * 0.15 * t));
    v = lp2.Low(lp.Low(v, cutoff, 0.6), cutoff * 1.5, 0.6);
    out[i] = v * AttackRelease(t, attack, hold, release) / 3.0;
  }
  return out;
}

std::vector<double> BellNote(double hz, double decay, double brightness) {
  static const double RATIOS[] = {1.0, 2.0, 2.76, 4.07, 5.4, 8.93};
  static const double LEVELS[] = {1.0, 0.45, 0.35, 0.18, 0.12, 0.06};
  std::size_t n = Samples(decay * 6.0);
  std::vector<double> out(n, 0.0);
  for (int p = 0; p < 6; ++p) {
    double f = hz * RATIOS[p];
    // Partials above 0.4 of the sample rate are skipped, since those past half the rate would fold
    // back as false low tones.
    if (f > RATE * 0.4) continue;
    double level = LEVELS[p] * (p == 0 ? 1.0 : brightness);
    // Higher partials die sooner: the last one, p = 5, gets a quarter of the given decay.
    double d = decay / (1.0 + 0.6 * p);
    for (std::size_t i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / RATE;
      out[i] += level * std::sin(TAU * f * t) * Percussive(t, 0.002, d);
    }
  }
  // Counts back from the end, so the very last sample is multiplied by 0 and the cut makes no
  // click.
  for (std::size_t i = 0; i < 256 && i < n; ++i) out[n - 1 - i] *= static_cast<double>(i) / 256.0;
  return out;
}

std::vector<double> LeadNote(double hz, double duration) {
  const double release = 0.45;
  std::size_t n = Samples(duration + release);
  std::vector<double> out(n);
  double phase = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / RATE;
    double vibrato = 1.0 + 0.004 * std::min(1.0, t / 0.6) * std::sin(TAU * 5.0 * t);
    // The phase is summed step by step because the pitch varies; multiplying a changing frequency
    // by t would make the vibrato deepen as the note goes on.
    phase += TAU * hz * vibrato / RATE;
    double v = std::sin(phase) + 0.18 * std::sin(2.0 * phase) + 0.05 * std::sin(3.0 * phase);
    out[i] = v * AttackRelease(t, 0.08, std::max(0.0, duration - 0.08), release);
  }
  return out;
}

std::vector<double> TickNote(double hz, double duration) {
  std::size_t n = Samples(duration);
  std::vector<double> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / RATE;
    double env = Percussive(t, 0.0015, duration * 0.25);
    double click = std::sin(TAU * hz * 4.0 * t) * Percussive(t, 0.0005, 0.003);
    out[i] = (std::sin(TAU * hz * t) + 0.25 * std::sin(TAU * hz * 2.0 * t)) * env + 0.3 * click;
  }
  for (std::size_t i = 0; i < 128 && i < n; ++i) out[n - 1 - i] *= static_cast<double>(i) / 128.0;
  return out;
}

std::vector<double> NoiseSweep(double duration, double startHz, double endHz, double q, double attack, double decay,
                               std::uint64_t seed) {
  Rng rng(seed);
  std::size_t n = Samples(duration);
  std::vector<double> out(n);
  Svf f1, f2;
  for (std::size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / RATE;
    double u = t / duration;
    // Glides by equal ratios, so both frequencies must be above zero: from 400 to 1600 Hz the
    // midpoint is 800, not 1000.
    double hz = startHz * std::pow(endHz / startHz, u);
    double v = f2.Band(f1.Band(rng.Bipolar(), hz, q), hz, q);
    // The fourth power holds the closing fade back: halfway through the factor is still about
    // 0.99, yet it reaches zero at the end.
    double env = Percussive(t, attack, decay) * (0.5 + 0.5 * std::cos(PI * std::pow(u, 4.0)));
    out[i] = v * env;
  }
  return out;
}

std::vector<double> Thump(double startHz, double endHz, double duration, double decay) {
  std::size_t n = Samples(duration);
  std::vector<double> out(n);
  double phase = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / RATE;
    // The pitch gap shrinks with a 40 ms time constant: from 220 to 120 Hz, about 157 Hz is left
    // after 40 ms.
    double hz = endHz + (startHz - endHz) * std::exp(-t / 0.04);
    phase += TAU * hz / RATE;
    double u = t / duration;
    out[i] = std::sin(phase) * Percussive(t, 0.003, decay) * (0.5 + 0.5 * std::cos(PI * u * u));
  }
  return out;
}

std::vector<double> Grind(double duration, double attack, double release, double roughness, std::uint64_t seed) {
  Rng rng(seed);
  std::size_t n = Samples(duration);
  std::vector<double> out(n);
  Svf rumble, rumble2, scrape, grit;
  double brown = 0.0;
  double crackle = 0.0;
  double slow = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / RATE;
    // A leaky random walk: the 0.995 pulls it back towards zero and the clamp bounds it.
    brown = std::clamp(brown * 0.995 + rng.Bipolar() * 0.05, -1.0, 1.0);
    slow = slow * 0.9995 + rng.Bipolar() * 0.0015;
    double low = rumble2.Low(rumble.Low(brown, 140.0, 0.8), 180.0, 0.7) * 3.0;
    // Sparse impulses ring the scrape filter: the stone catching and slipping.
    if (rng.Uniform() < roughness * 0.02) crackle = rng.Bipolar();
    // Each impulse fades to half in about 17 samples. At roughness 1.0 roughly one sample in 50
    // starts a new one.
    crackle *= 0.96;
    double mid = scrape.Band(crackle + rng.Bipolar() * 0.15, 700.0 + 500.0 * std::sin(TAU * 0.7 * t), 1.2);
    double hiss = grit.Band(rng.Bipolar(), 2600.0, 0.8) * 0.15;
    double wobble = 0.75 + 0.25 * std::sin(TAU * 3.1 * t) + 6.0 * slow;
    double env = AttackRelease(t, attack, std::max(0.0, duration - attack - release), release);
    out[i] = (low + mid * 0.9 + hiss) * env * wobble;
  }
  return out;
}

std::vector<double> Pebbles(double duration, int count, std::uint64_t seed) {
  Rng rng(seed);
  std::size_t n = Samples(duration);
  std::vector<double> out(n, 0.0);
  for (int k = 0; k < count; ++k) {
    // Denser at the start, like debris settling.
    double when = duration * 0.85 * std::pow(rng.Uniform(), 1.8);
    double hz = rng.Range(1200.0, 4200.0);
    double level = rng.Range(0.2, 1.0) * (1.0 - when / duration);
    std::size_t start = Samples(when);
    std::size_t len = Samples(0.03);
    Svf f;
    // Each pebble gets its own generator, so the grain length can change without shifting the
    // times, pitches and levels of later pebbles.
    Rng grain(rng.Next());
    for (std::size_t i = 0; i < len && start + i < n; ++i) {
      double t = static_cast<double>(i) / RATE;
      out[start + i] += f.Band(grain.Bipolar(), hz, 6.0) * level * Percussive(t, 0.0004, 0.006);
    }
  }
  for (std::size_t i = 0; i < 512 && i < n; ++i) out[n - 1 - i] *= static_cast<double>(i) / 512.0;
  return out;
}

}  // namespace tv::assetgen
