/*
 * Implements the sound generator's mixing, envelopes, oscillators, filter, reverb and echo on
 * buffers of doubles. Free functions change a sound in place or compute a gain from a time in
 * seconds. The filter, saw, noise and reverb objects carry state from one sample to the next, so
 * they have to be fed in order, and a fresh object is needed for a fresh start. The loop variants
 * of reverb and echo run the input twice and keep the second pass, so the tail of the end is
 * already ringing at the start.
 */
#include "Dsp.h"

#include <algorithm>

namespace tv::assetgen {

void Place(Sound& into, const std::vector<double>& note, long start, double gainLeft, double gainRight, bool wrap) {
  const long n = static_cast<long>(into.Frames());
  // An empty target has nowhere to write and would make the remainder below divide by zero.
  if (n == 0) return;
  for (std::size_t i = 0; i < note.size(); ++i) {
    long at = start + static_cast<long>(i);
    if (wrap) {
      at %= n;
      // A negative start leaves a negative remainder: with n = 10, position -3 becomes 7.
      if (at < 0) at += n;
    } else if (at < 0 || at >= n) {
      continue;
    }
    into.left[static_cast<std::size_t>(at)] += note[i] * gainLeft;
    if (into.channels == 2) into.right[static_cast<std::size_t>(at)] += note[i] * gainRight;
  }
}

void PanGains(double pan, double& left, double& right) {
  // Maps pan to an angle from 0 to 90 degrees. The centre gives 0.707 on both sides, and the
  // squares of the gains add up to 1 at every position.
  double a = (std::clamp(pan, -1.0, 1.0) + 1.0) * PI / 4.0;
  left = std::cos(a);
  right = std::sin(a);
}

void Normalize(Sound& s, double peak) {
  double m = 0.0;
  for (double v : s.left) m = std::max(m, std::fabs(v));
  for (double v : s.right) m = std::max(m, std::fabs(v));
  // Silence stays as it is, since there is no peak to divide by. Otherwise one factor serves both
  // channels, which keeps the stereo balance.
  if (m <= 0.0) return;
  double k = peak / m;
  for (double& v : s.left) v *= k;
  for (double& v : s.right) v *= k;
}

void FadeEnds(Sound& s, std::size_t inFrames, std::size_t outFrames) {
  const std::size_t n = s.Frames();
  auto apply = [&](std::vector<double>& ch) {
    for (std::size_t i = 0; i < inFrames && i < n; ++i) {
      // The first sample is multiplied by zero, and so is the last one below. On a sound shorter
      // than the two fades together they overlap and both apply.
      ch[i] *= 0.5 - 0.5 * std::cos(PI * static_cast<double>(i) / static_cast<double>(inFrames));
    }
    for (std::size_t i = 0; i < outFrames && i < n; ++i) {
      ch[n - 1 - i] *= 0.5 - 0.5 * std::cos(PI * static_cast<double>(i) / static_cast<double>(outFrames));
    }
  };
  apply(s.left);
  if (s.channels == 2) apply(s.right);
}

Svf::Out Svf::Process(double x, double cutoffHz, double q) {
  // The upper limit of 0.45 * RATE, or 19845 Hz, keeps the tangent below its pole at half the
  // sample rate.
  double fc = std::clamp(cutoffHz, 10.0, RATE * 0.45);
  double g = std::tan(PI * fc / RATE);
  double k = 1.0 / std::max(q, 0.05);
  double a1 = 1.0 / (1.0 + g * (g + k));
  double a2 = g * a1;
  double a3 = g * a2;
  double v3 = x - _ic2;
  double v1 = a1 * _ic1 + a2 * v3;
  double v2 = _ic2 + a2 * _ic1 + a3 * v3;
  // Each call advances the state by one sample. Low, Band and High all go through here, so use one
  // of them per sample, or call Process once to get all three outputs.
  _ic1 = 2.0 * v1 - _ic1;
  _ic2 = 2.0 * v2 - _ic2;
  return {v2, v1, x - k * v1 - v2};
}

// Both ramps are half cosines, and t is shifted past each stage as it ends. With attack 0.1, hold
// 0.2 and release 0.4, t = 0.5 is halfway through the release and gives 0.5. A stage of zero
// length is skipped before its division.
double AttackRelease(double t, double attack, double hold, double release) {
  if (t < 0.0) return 0.0;
  if (t < attack) return 0.5 - 0.5 * std::cos(PI * t / attack);
  t -= attack;
  if (t < hold) return 1.0;
  t -= hold;
  if (t < release) return 0.5 + 0.5 * std::cos(PI * t / release);
  return 0.0;
}

double Percussive(double t, double attack, double decay) {
  if (t < 0.0) return 0.0;
  if (t < attack) return 0.5 - 0.5 * std::cos(PI * t / attack);
  // One decay time after the attack the level is about 0.37. It never quite reaches zero, so the
  // caller decides where the note ends.
  return std::exp(-(t - attack) / decay);
}

double Saw::Next(double hz) {
  double dt = hz / RATE;
  double v = 2.0 * _phase - 1.0;
  double t = _phase;
  // The jump at the phase wrap is rounded off over one sample on each side. Both corrections bring
  // the value to 0 at the wrap itself, so the two sides meet.
  if (t < dt) {
    t /= dt;
    v -= t + t - t * t - 1.0;
  } else if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    v -= t * t + t + t + 1.0;
  }
  _phase += dt;
  // A single subtraction is enough only while hz stays below RATE.
  if (_phase >= 1.0) _phase -= 1.0;
  return v;
}

double PinkNoise::Next() {
  double w = _rng.Bipolar();
  _b0 = 0.99765 * _b0 + w * 0.0990460;
  _b1 = 0.96300 * _b1 + w * 0.2965164;
  _b2 = 0.57000 * _b2 + w * 1.0526913;
  return (_b0 + _b1 + _b2 + w * 0.1848) * 0.2;
}

// A roomSize from 0 to 1 gives a feedback of 0.7 to 0.98. It must stay below 1 or the combs would
// not die away.
Reverb::Reverb(double roomSize, double damping) : _feedback(0.7 + 0.28 * roomSize), _damping(damping) {
  static const int COMBS[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int ALLPASSES[] = {556, 441, 341, 225};
  for (int c = 0; c < 2; ++c) {
    int spread = c * 23;
    for (int len : COMBS) _channels[c].combs.push_back(Comb{std::vector<double>(static_cast<std::size_t>(len + spread), 0.0)});
    for (int len : ALLPASSES) {
      _channels[c].allpasses.push_back(Allpass{std::vector<double>(static_cast<std::size_t>(len + spread), 0.0)});
    }
  }
}

double Reverb::Step(Channel& c, double x) {
  double out = 0.0;
  for (Comb& comb : c.combs) {
    double y = comb.line[comb.pos];
    // The oldest sample is read before its slot is reused. Smoothing it inside the loop makes high
    // tones fade faster as damping rises.
    comb.store = y * (1.0 - _damping) + comb.store * _damping;
    comb.line[comb.pos] = x + comb.store * _feedback;
    comb.pos = (comb.pos + 1) % comb.line.size();
    out += y;
  }
  for (Allpass& ap : c.allpasses) {
    double b = ap.line[ap.pos];
    ap.line[ap.pos] = out + b * 0.5;
    ap.pos = (ap.pos + 1) % ap.line.size();
    out = b - out;
  }
  return out;
}

void Reverb::Apply(Sound& s, double wet, bool circular) {
  const std::size_t n = s.Frames();
  // The dry input is copied because s is overwritten in the kept pass, and both passes must read
  // the same input.
  std::vector<double> inL = s.left;
  std::vector<double> inR = s.channels == 2 ? s.right : s.left;
  const double gain = 0.015;
  int passes = circular ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    bool keep = pass == passes - 1;
    for (std::size_t i = 0; i < n; ++i) {
      double mono = (inL[i] + inR[i]) * gain;
      double l = Step(_channels[0], mono);
      double r = Step(_channels[1], mono);
      if (!keep) continue;
      if (s.channels == 2) {
        s.left[i] = inL[i] + wet * l;
        s.right[i] = inR[i] + wet * r;
      } else {
        s.left[i] = inL[i] + wet * 0.5 * (l + r);
      }
    }
  }
}

void Echo(Sound& s, double delay, double feedback, double mix, bool circular) {
  const std::size_t n = s.Frames();
  // At least one slot is needed for the index and the remainder, even when the delay rounds to
  // zero.
  const std::size_t d = std::max<std::size_t>(1, Samples(delay));
  std::vector<double> lineL(d, 0.0), lineR(d, 0.0);
  std::vector<double> inL = s.left;
  std::vector<double> inR = s.channels == 2 ? s.right : s.left;
  std::size_t pos = 0;
  int passes = circular ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    bool keep = pass == passes - 1;
    for (std::size_t i = 0; i < n; ++i) {
      // Reading before writing gives a delay of exactly d frames. A click on the left repeats on
      // the left after d, then on the right after 2 * d at feedback strength.
      double el = lineL[pos], er = lineR[pos];
      // Cross-feeding makes stereo repeats bounce between the sides.
      lineL[pos] = inL[i] + er * feedback;
      lineR[pos] = inR[i] + el * feedback;
      pos = (pos + 1) % d;
      if (!keep) continue;
      if (s.channels == 2) {
        s.left[i] = inL[i] + mix * el;
        s.right[i] = inR[i] + mix * er;
      } else {
        s.left[i] = inL[i] + mix * 0.5 * (el + er);
      }
    }
  }
}

}  // namespace tv::assetgen
