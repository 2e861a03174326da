/*
 * Builds the sound effects, ambiences and music from layered notes and lists them with their file
 * names. A recipe allocates a Sound of fixed length, mixes notes into it with Add, usually applies
 * reverb or echo, and ends in Finish for one-offs or FinishLoop for loops. Loops must also pass
 * true as the wrap argument of Add, Reverb and Echo, so that tails carry over the seam. Random
 * layers are seeded from SEED plus a fixed offset, which makes every render repeatable.
 * SoundAssets hands out the recipes as callables and renders nothing itself.
 */
#include "SoundBank.h"

#include <algorithm>
#include <cstdio>

#include "Instruments.h"

namespace tv::assetgen {
namespace {

// Each noise layer adds its own offset to this. Two layers with the same offset would draw the
// same random sequence, so a new recipe needs unused numbers.
constexpr std::uint64_t SEED = 0x7015C0DEull;

// Finishes a one-off effect: short fades against clicks, then the level.
Sound Finish(Sound s, double peak) {
  // Fading comes first so that the level is set from what survives the fade, even when the loudest
  // sample lies in the opening attack.
  FadeEnds(s, 32, Samples(0.01));
  Normalize(s, peak);
  return s;
}

// Loops are rendered circularly; the ends get a short taper so the file also
// starts and ends at silence while the wrap stays continuous.
Sound FinishLoop(Sound s, double peak) {
  // Here the level is set before the taper, so the seam fades do not alter the gain of the rest of
  // the loop.
  Normalize(s, peak);
  FadeEnds(s, Samples(0.03), Samples(0.03));
  return s;
}

// Makes the buffer exactly as long as the note, which leaves no room for a reverb tail.
Sound Mono(const std::vector<double>& note, double gain = 1.0) {
  Sound s = Sound::Mono(note.size());
  Place(s, note, 0, gain, gain, false);
  return s;
}

// Mixes a note in at a time given in seconds, with one gain split over the two sides by pan. The
// default wrap of false suits one-offs; a loop has to ask for wrapping on every call.
void Add(Sound& s, const std::vector<double>& note, double at, double gain, double pan = 0.0, bool wrap = false) {
  double l, r;
  PanGains(pan, l, r);
  Place(s, note, static_cast<long>(Samples(at)), gain * l, gain * r, wrap);
}

// ---- music -------------------------------------------------------------

Sound MenuMusic() {
  // At 70 beats a minute a beat lasts about 0.857 s, so the four bars of four beats make a loop of
  // about 13.7 s.
  const double bpm = 70.0;
  const double beat = 60.0 / bpm;
  const int bars = 4;
  const double length = bars * 4 * beat;
  Sound s = Sound::Stereo(Samples(length));
  // A minor: Am, F, C, G; the last chord releases early so the seam breathes.
  const int chords[4][4] = {{45, 57, 60, 64}, {41, 57, 60, 65}, {48, 55, 60, 64}, {43, 55, 59, 62}};
  // Each chord row holds the bass note first, then three upper notes. Pads use all four, the bass
  // line only the first and the chimes the last three. A normal pad is held 4.2 beats, so with its
  // 1.6 s release it overlaps the next bar. The last is held 2.6 beats, about 2.2 s, and its
  // release runs only about 0.4 s past the seam.
  for (int bar = 0; bar < bars; ++bar) {
    double at = bar * 4 * beat;
    double hold = bar == bars - 1 ? 2.6 * beat : 4.2 * beat;
    for (int v = 0; v < 4; ++v) {
      double pan = (v - 1.5) * 0.35;
      // Stepping the seed by 8 for each bar keeps the four voices of different bars on separate
      // seeds.
      auto note = PadNote(NoteHz(chords[bar][v]), hold, 1.1, 1.6, 900.0 + 150.0 * v, SEED + bar * 8 + v);
      Add(s, note, at, v == 0 ? 0.55 : 0.32, pan, true);
    }
    // Soft bass: root on the first beat, fifth on the third.
    Add(s, LeadNote(NoteHz(chords[bar][0] - 12), 1.6 * beat), at, 0.35, 0.0, true);
    // Minus 5 is an octave down and a fifth up: for the root 45 the bass plays 33, then 40.
    Add(s, LeadNote(NoteHz(chords[bar][0] - 5), 1.2 * beat), at + 2 * beat, 0.22, 0.0, true);
    // Chime arpeggio from the chord's upper notes.
    const double steps[3] = {0.0, 1.5, 3.0};
    // The first bar's upper notes 57, 60 and 64 ring an octave higher, as 69, 72 and 76.
    for (int k = 0; k < 3; ++k) {
      int midi = chords[bar][1 + k] + 12;
      Add(s, BellNote(NoteHz(midi), 0.55, 0.4), at + steps[k] * beat, 0.10, k == 1 ? 0.5 : -0.4, true);
    }
  }
  // Melody (A minor pentatonic), in beats from the loop start.
  struct Note {
    double beat;
    double length;
    int midi;
  };
  // Each start plus length meets the next start; the last note ends at beat 15.2, leaving a short
  // rest before the loop repeats.
  const Note melody[] = {
      {0.0, 1.5, 76}, {1.5, 0.5, 74}, {2.0, 1.0, 72}, {3.0, 1.0, 69},  //
      {4.0, 1.5, 72}, {5.5, 0.5, 74}, {6.0, 2.0, 76},                  //
      {8.0, 1.0, 79}, {9.0, 1.0, 76}, {10.0, 1.0, 74}, {11.0, 1.0, 72},  //
      {12.0, 2.0, 74}, {14.0, 1.2, 76},
  };
  // The factor 0.92 shortens the held part only. LeadNote adds its own 0.45 s release, so
  // neighbouring notes still overlap slightly.
  for (const Note& n : melody) Add(s, LeadNote(NoteHz(n.midi), n.length * beat * 0.92), n.beat * beat, 0.22, 0.1, true);
  // The reverb runs before the echo, so the repeats carry the reverberated sound.
  Reverb(0.85, 0.35).Apply(s, 0.55, true);
  Echo(s, beat * 0.75, 0.3, 0.18, true);
  return FinishLoop(s, 0.7);
}

// ---- ambience ----------------------------------------------------------

Sound AmbientWind() {
  const double length = 16.0;
  const std::size_t n = Samples(length);
  Sound s = Sound::Stereo(n);
  for (int c = 0; c < 2; ++c) {
    // Each side gets its own noise, so left and right are unrelated and the wind sounds wide.
    Rng rng(SEED + 100 + c);
    std::vector<double> noise(n);
    for (double& v : noise) v = rng.Bipolar();
    std::vector<double>& out = c == 0 ? s.left : s.right;
    Svf body, whistle, low;
    // Two passes over circular noise with periodic modulation: the second
    // pass is the steady state, identical at the wrap.
    for (int pass = 0; pass < 2; ++pass) {
      // Both passes read the same stored noise, and the filters live outside this loop so their
      // state carries over. The first pass only settles them and writes nothing.
      for (std::size_t i = 0; i < n; ++i) {
        double u = static_cast<double>(i) / static_cast<double>(n);  // 0..1 over the loop
        double phase = c * 0.7;
        // The sines make 1, 3 and 7 whole cycles over the loop, so the modulation meets itself at
        // the wrap; a fractional count would jump there. Their amplitudes keep gust between 0.1
        // and 1.0, which puts the body filter between 422 and 800 Hz.
        double gust = 0.55 + 0.25 * std::sin(TAU * u * 1 + phase) + 0.15 * std::sin(TAU * u * 3 + 1.3 * phase) +
                      0.05 * std::sin(TAU * u * 7 + 0.4);
        double hz = 380.0 + 420.0 * gust;
        double b = body.Band(noise[i], hz, 0.9);
        double w = whistle.Band(noise[i], 2.2 * hz, 12.0) * 0.35;
        double l = low.Low(noise[i], 120.0, 0.7) * 0.8;
        // Squaring gust widens the swells: at 0.5 the body and whistle fall to a quarter, while
        // the low rumble stays as it is.
        if (pass == 1) out[i] = (b + w) * gust * gust + l;
      }
    }
  }
  return FinishLoop(s, 0.5);
}

// Uses the same two-pass circular filtering as AmbientWind, then scatters bubbles over the result.
Sound AmbientWater() {
  const double length = 12.0;
  const std::size_t n = Samples(length);
  Sound s = Sound::Stereo(n);
  for (int c = 0; c < 2; ++c) {
    Rng rng(SEED + 200 + c);
    std::vector<double> noise(n);
    for (double& v : noise) v = rng.Bipolar();
    std::vector<double>& out = c == 0 ? s.left : s.right;
    Svf a, b, low;
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t i = 0; i < n; ++i) {
        double u = static_cast<double>(i) / static_cast<double>(n);
        // Whole cycle counts, 5 and 13, keep the seam continuous. The offset by c makes the two
        // sides ripple at different moments.
        double ripple = 0.6 + 0.2 * std::sin(TAU * u * 5 + c) + 0.2 * std::sin(TAU * u * 13 + 2 * c);
        double x = a.Band(noise[i], 900.0 + 500.0 * ripple, 0.8) * 0.6 + b.Band(noise[i], 2600.0, 1.5) * 0.25 * ripple;
        double l = low.Low(noise[i], 300.0, 0.7) * 0.5;
        if (pass == 1) out[i] = x * ripple + l;
      }
    }
  }
  // Bubbles and droplets: short rising sines placed around the loop.
  Rng rng(SEED + 210);
  for (int k = 0; k < 70; ++k) {
    double at = rng.Uniform() * length;
    double f0 = rng.Range(500.0, 1400.0);
    double dur = rng.Range(0.02, 0.06);
    std::vector<double> bubble(Samples(dur * 3.0));
    double phase = 0.0;
    for (std::size_t i = 0; i < bubble.size(); ++i) {
      double t = static_cast<double>(i) / RATE;
      // The pitch climbs with time: a bubble starting at 1000 Hz reaches 2500 Hz at t = dur.
      // Summing the phase keeps the wave continuous while the frequency moves.
      phase += TAU * f0 * (1.0 + 1.5 * t / dur) / RATE;
      bubble[i] = std::sin(phase) * Percussive(t, 0.001, dur * 0.4);
    }
    // Drawn one by one: the order of evaluation of arguments is unspecified.
    double gain = rng.Range(0.05, 0.18);
    double pan = rng.Bipolar() * 0.8;
    Add(s, bubble, at, gain, pan, true);
  }
  Reverb(0.5, 0.5).Apply(s, 0.25, true);
  return FinishLoop(s, 0.5);
}

Sound AmbientGust() {
  Sound s = Sound::Stereo(Samples(4.0));
  // Two sweeps with different seeds and slightly different pitches sit on opposite sides, the
  // second 50 ms late, so the gust is not the same on both sides.
  Add(s, NoiseSweep(4.0, 300.0, 900.0, 0.9, 1.4, 1.2, SEED + 300), 0.0, 1.0, -0.4);
  Add(s, NoiseSweep(4.0, 320.0, 1000.0, 0.9, 1.5, 1.2, SEED + 301), 0.05, 1.0, 0.4);
  Reverb(0.6, 0.5).Apply(s, 0.3, false);
  return Finish(s, 0.55);
}

Sound AmbientChimes() {
  Sound s = Sound::Stereo(Samples(5.0));
  Rng rng(SEED + 310);
  const int scale[] = {81, 84, 86, 88, 91, 93};
  for (int k = 0; k < 9; ++k) {
    // The jitter of at most 0.15 s is smaller than the 0.32 s spacing, so the strikes stay in
    // order.
    double at = 0.05 + k * 0.32 + rng.Range(0.0, 0.15);
    // The upper bound of Int is exclusive, so 6 must equal the number of entries in scale.
    int note = scale[rng.Int(0, 6)];
    double gain = rng.Range(0.15, 0.3);
    double pan = rng.Bipolar() * 0.7;
    Add(s, BellNote(NoteHz(note), 0.6, 0.5), at, gain, pan);
  }
  Reverb(0.8, 0.4).Apply(s, 0.5, false);
  return Finish(s, 0.5);
}

Sound AmbientDrip() {
  Sound s = Sound::Stereo(Samples(3.0));
  Rng rng(SEED + 320);
  for (int k = 0; k < 4; ++k) {
    double at = 0.02 + k * 0.55 + rng.Range(0.0, 0.2);
    std::vector<double> drop(Samples(0.12));
    double phase = 0.0;
    double f0 = rng.Range(900.0, 1500.0);
    for (std::size_t i = 0; i < drop.size(); ++i) {
      double t = static_cast<double>(i) / RATE;
      // Each drop sweeps up from f0 to four times f0 over its 0.12 s.
      phase += TAU * f0 * (1.0 + 3.0 * t / 0.12) / RATE;
      drop[i] = std::sin(phase) * Percussive(t, 0.0008, 0.018);
    }
    Add(s, drop, at, 0.5, rng.Bipolar() * 0.6);
  }
  // With the echo first, the reverb also blurs the repeats.
  Echo(s, 0.23, 0.35, 0.35, false);
  Reverb(0.9, 0.3).Apply(s, 0.5, false);
  return Finish(s, 0.5);
}

Sound DustBurst() {
  Sound s = Sound::Mono(Samples(1.6));
  Add(s, NoiseSweep(1.6, 2500.0, 300.0, 0.6, 0.01, 0.35, SEED + 330), 0.0, 1.0);
  Add(s, Pebbles(1.2, 25, SEED + 331), 0.02, 0.5);
  Add(s, Thump(110.0, 55.0, 0.5, 0.12), 0.0, 0.5);
  Reverb(0.4, 0.6).Apply(s, 0.2, false);
  return Finish(s, 0.6);
}

// ---- stone and world ---------------------------------------------------

Sound TovrinRise() {
  // The grind and the low thump both last 3.6 s, leaving 0.2 s of the buffer for the reverb to
  // ring.
  Sound s = Sound::Mono(Samples(3.8));
  Add(s, Grind(3.6, 0.35, 0.9, 1.0, SEED + 400), 0.0, 1.0);
  Add(s, Thump(70.0, 42.0, 3.6, 1.6), 0.0, 0.5);
  Reverb(0.5, 0.6).Apply(s, 0.2, false);
  return Finish(s, 0.8);
}

Sound TovrinDebris() {
  Sound s = Sound::Mono(Samples(2.6));
  Add(s, Pebbles(2.5, 90, SEED + 410), 0.0, 1.0);
  Add(s, NoiseSweep(2.5, 1800.0, 500.0, 0.7, 0.05, 0.6, SEED + 411), 0.0, 0.35);
  return Finish(s, 0.6);
}

// The variant picks the root and is not range-checked, so it must be 0 to 2.
Sound TovrinComplete(int variant) {
  Sound s = Sound::Stereo(Samples(4.5));
  const int roots[] = {57, 60, 62};
  int root = roots[variant];
  const int chord[] = {0, 7, 12, 16, 19, 24};
  Add(s, Thump(90.0, 45.0, 2.0, 0.6), 0.0, 0.6);
  for (int k = 0; k < 6; ++k) {
    // The bells alternate sides and spread as they climb: k = 0 is centred, k = 1 sits at 0.1, k =
    // 2 at -0.2 and k = 5 at 0.5.
    Add(s, BellNote(NoteHz(root + chord[k]), 1.4, 0.5), 0.05 + k * 0.09, 0.22, (k % 2 ? 0.5 : -0.5) * (k / 5.0));
  }
  for (int v = 0; v < 3; ++v) {
    // Takes every other chord step, lowered an octave, so the pads lie at -12, 0 and 7 semitones
    // from the root. Three seeds per variant keep all nine pads distinct.
    Add(s, PadNote(NoteHz(root + chord[v * 2] - 12), 1.5, 0.3, 2.0, 1400.0, SEED + 420 + variant * 3 + v), 0.0, 0.2,
        (v - 1) * 0.5);
  }
  Reverb(0.85, 0.3).Apply(s, 0.5, false);
  return Finish(s, 0.75);
}

Sound StoneClick() {
  Sound s = Sound::Mono(Samples(0.25));
  Add(s, NoiseSweep(0.2, 2400.0, 1600.0, 1.4, 0.0008, 0.018, SEED + 500), 0.0, 1.0);
  Add(s, Thump(220.0, 120.0, 0.2, 0.03), 0.0, 0.6);
  Reverb(0.3, 0.6).Apply(s, 0.12, false);
  return Finish(s, 0.6);
}

Sound StoneTrigger(int variant) {
  Sound s = Sound::Mono(Samples(1.7));
  Add(s, Thump(variant == 0 ? 95.0 : 110.0, 48.0, 0.7, 0.16), 0.0, 0.9);
  // The sweep uses offsets 510 and 511 and the grind 512 and 513. A variant of 2 would make its
  // sweep share a seed with the grind of variant 0.
  Add(s, NoiseSweep(0.3, 1800.0, 600.0, 0.8, 0.002, 0.05, SEED + 510 + variant), 0.0, 0.5);
  Add(s, Grind(1.2, 0.1, 0.6, variant == 0 ? 0.6 : 1.3, SEED + 512 + variant), 0.12, 0.45);
  Reverb(0.5, 0.5).Apply(s, 0.2, false);
  return Finish(s, 0.75);
}

Sound DoorUnlock() {
  Sound s = Sound::Mono(Samples(1.3));
  Add(s, NoiseSweep(0.12, 3000.0, 2000.0, 2.0, 0.0005, 0.012, SEED + 520), 0.0, 0.8);
  Add(s, NoiseSweep(0.12, 2600.0, 1800.0, 2.0, 0.0005, 0.012, SEED + 521), 0.14, 0.7);
  Add(s, Thump(160.0, 80.0, 0.6, 0.12), 0.3, 0.8);
  Add(s, BellNote(NoteHz(50), 0.3, 0.8), 0.3, 0.25);
  Reverb(0.6, 0.5).Apply(s, 0.3, false);
  return Finish(s, 0.7);
}

Sound DoorOpen() {
  Sound s = Sound::Mono(Samples(4.6));
  Add(s, Grind(4.0, 0.5, 0.8, 0.5, SEED + 530), 0.0, 1.0);
  Add(s, Thump(60.0, 38.0, 4.0, 2.5), 0.0, 0.45);
  // The closing knock starts 50 ms before the 4 s grind ends, covering its fade, and finishes at
  // 4.55 s, just inside the buffer.
  Add(s, Thump(90.0, 45.0, 0.6, 0.15), 3.95, 0.8);
  Reverb(0.7, 0.5).Apply(s, 0.3, false);
  return Finish(s, 0.8);
}

Sound GateOpen() {
  Sound s = Sound::Stereo(Samples(2.8));
  Add(s, NoiseSweep(2.0, 400.0, 5000.0, 1.5, 0.6, 0.9, SEED + 540), 0.0, 0.6, -0.3);
  Add(s, NoiseSweep(2.0, 450.0, 5200.0, 1.5, 0.6, 0.9, SEED + 541), 0.0, 0.6, 0.3);
  const int notes[] = {72, 76, 79, 84, 88};
  // The five bells step evenly across the stereo field, from -0.6 to 0.6, as they rise.
  for (int k = 0; k < 5; ++k) Add(s, BellNote(NoteHz(notes[k]), 0.5, 0.6), 0.2 + k * 0.18, 0.2, -0.6 + 0.3 * k);
  Reverb(0.85, 0.3).Apply(s, 0.5, false);
  return Finish(s, 0.65);
}

Sound BoxOrnament() {
  Sound s = Sound::Stereo(Samples(2.0));
  Add(s, BellNote(NoteHz(84), 0.7, 0.5), 0.0, 0.6, -0.2);
  Add(s, BellNote(NoteHz(91), 0.5, 0.4), 0.08, 0.3, 0.3);
  Add(s, NoiseSweep(1.2, 3000.0, 8000.0, 3.0, 0.2, 0.4, SEED + 550), 0.0, 0.08);
  Reverb(0.8, 0.4).Apply(s, 0.45, false);
  return Finish(s, 0.6);
}

Sound BoxOpen() {
  Sound s = Sound::Stereo(Samples(3.0));
  Add(s, Grind(1.6, 0.2, 0.6, 0.8, SEED + 560), 0.0, 0.7);
  // The knock falls near the end of the 1.6 s grind, and the three bells follow from 1.55 s.
  Add(s, Thump(120.0, 60.0, 0.5, 0.1), 1.5, 0.6);
  const int notes[] = {72, 79, 84};
  for (int k = 0; k < 3; ++k) Add(s, BellNote(NoteHz(notes[k]), 0.9, 0.5), 1.55 + k * 0.12, 0.3, -0.4 + 0.4 * k);
  Reverb(0.8, 0.4).Apply(s, 0.4, false);
  return Finish(s, 0.7);
}

// ---- puzzles -----------------------------------------------------------

// Linked lines climb the A minor pentatonic, one step per link.
const int LINK_STEPS[] = {69, 72, 74, 76, 79, 81, 84, 86};

// The index must be 0 to 7 to stay inside LINK_STEPS. The tick plays an octave above the bell that
// LineLinked uses for the same index.
Sound LineSegment(int index) {
  Sound s = Mono(TickNote(NoteHz(LINK_STEPS[index] + 12), 0.09));
  return Finish(s, 0.35);
}

Sound LineLinked(int index) {
  Sound s = Sound::Stereo(Samples(1.6));
  Add(s, BellNote(NoteHz(LINK_STEPS[index]), 0.45, 0.45), 0.0, 0.6, -0.15);
  // A quieter second bell, seven semitones up, follows 60 ms later and adds a fifth to the main
  // note.
  Add(s, BellNote(NoteHz(LINK_STEPS[index] + 7), 0.35, 0.3), 0.06, 0.25, 0.25);
  Reverb(0.7, 0.4).Apply(s, 0.35, false);
  return Finish(s, 0.55);
}

Sound PuzzleSuccess() {
  Sound s = Sound::Stereo(Samples(3.0));
  // The first three notes, 69, 73 and 76, form an A major triad. The pads below reuse them an
  // octave lower, so those entries must stay a chord.
  const int notes[] = {69, 73, 76, 81, 85};
  for (int k = 0; k < 5; ++k) Add(s, BellNote(NoteHz(notes[k]), 0.8, 0.5), k * 0.09, 0.3, -0.5 + 0.25 * k);
  for (int v = 0; v < 3; ++v) {
    Add(s, PadNote(NoteHz(notes[v] - 12), 1.0, 0.15, 1.4, 1600.0, SEED + 600 + v), 0.0, 0.18, (v - 1) * 0.4);
  }
  Reverb(0.8, 0.35).Apply(s, 0.45, false);
  return Finish(s, 0.7);
}

Sound PuzzleFailure() {
  Sound s = Sound::Stereo(Samples(1.6));
  Add(s, LeadNote(NoteHz(58), 0.22), 0.0, 0.5, -0.1);
  // The second tone, five semitones lower, starts just as the held part of the first ends, so it
  // overlaps that tone's release.
  Add(s, LeadNote(NoteHz(53), 0.45), 0.22, 0.5, 0.1);
  Add(s, Thump(140.0, 70.0, 0.4, 0.08), 0.0, 0.35);
  // Muffle the tones: a failure should be clear but not harsh.
  Svf l, r;
  // Each side needs its own filter because a filter keeps state between samples. This runs before
  // the reverb, so the tail is built from the muffled sound.
  for (std::size_t i = 0; i < s.Frames(); ++i) {
    s.left[i] = l.Low(s.left[i], 900.0, 0.6);
    s.right[i] = r.Low(s.right[i], 900.0, 0.6);
  }
  Reverb(0.5, 0.5).Apply(s, 0.25, false);
  return Finish(s, 0.6);
}

Sound PuzzleEnter() {
  Sound s = Sound::Stereo(Samples(0.8));
  // The sweeps rise with a slow attack and the bell comes in near their peak. PuzzleExit turns
  // this round, with falling sweeps, a fast attack and a lower bell almost at once.
  Add(s, NoiseSweep(0.7, 500.0, 2500.0, 1.2, 0.3, 0.25, SEED + 620), 0.0, 0.6, -0.2);
  Add(s, NoiseSweep(0.7, 520.0, 2600.0, 1.2, 0.3, 0.25, SEED + 621), 0.0, 0.6, 0.2);
  Add(s, BellNote(NoteHz(81), 0.35, 0.3), 0.28, 0.25);
  Reverb(0.6, 0.4).Apply(s, 0.3, false);
  return Finish(s, 0.5);
}

Sound PuzzleExit() {
  Sound s = Sound::Stereo(Samples(0.8));
  Add(s, NoiseSweep(0.7, 2500.0, 450.0, 1.2, 0.05, 0.3, SEED + 630), 0.0, 0.6, 0.2);
  Add(s, NoiseSweep(0.7, 2600.0, 480.0, 1.2, 0.05, 0.3, SEED + 631), 0.0, 0.6, -0.2);
  Add(s, BellNote(NoteHz(74), 0.3, 0.3), 0.02, 0.2);
  Reverb(0.6, 0.4).Apply(s, 0.3, false);
  return Finish(s, 0.5);
}

Sound UiTap(double hz, double length, double peak) {
  Sound s = Mono(TickNote(hz, length));
  return Finish(s, peak);
}

// File numbers start at 1 while indexes start at 0, so ("line_linked", 0) gives
// "line_linked_01.wav". A name longer than 63 characters would be cut short.
std::string Numbered(const char* stem, int index) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s_%02d.wav", stem, index + 1);
  return buf;
}

}  // namespace

// The loop flag has to agree with the recipe: the three entries marked true are the ones that end
// in FinishLoop.
std::vector<SoundAsset> SoundAssets() {
  std::vector<SoundAsset> a = {
      {"menu_music.wav", true, MenuMusic},
      {"ui_tap.wav", false, [] { return UiTap(1250.0, 0.07, 0.4); }},
      {"ui_pause.wav", false, [] { return UiTap(880.0, 0.1, 0.4); }},
      {"puzzle_enter.wav", false, PuzzleEnter},
      {"puzzle_exit.wav", false, PuzzleExit},
      {"puzzle_success.wav", false, PuzzleSuccess},
      {"puzzle_failure.wav", false, PuzzleFailure},
      {"stone_click.wav", false, StoneClick},
      {"box_ornament.wav", false, BoxOrnament},
      {"box_open.wav", false, BoxOpen},
      {"door_unlock.wav", false, DoorUnlock},
      {"door_open.wav", false, DoorOpen},
      {"stone_trigger_1.wav", false, [] { return StoneTrigger(0); }},
      {"stone_trigger_2.wav", false, [] { return StoneTrigger(1); }},
      {"tovrin_rise.wav", false, TovrinRise},
      {"tovrin_debris.wav", false, TovrinDebris},
      {"gate_open.wav", false, GateOpen},
      {"ambient_wind.wav", true, AmbientWind},
      {"ambient_water.wav", true, AmbientWater},
      {"ambient_gust.wav", false, AmbientGust},
      {"ambient_chimes.wav", false, AmbientChimes},
      {"ambient_drip.wav", false, AmbientDrip},
      {"dust_burst.wav", false, DustBurst},
  };
  // The index is captured by value because the callable runs after this loop is over. The counts
  // 3, 8 and 8 match the lengths of roots and LINK_STEPS, which the recipes index unchecked.
  for (int i = 0; i < 3; ++i) a.push_back({Numbered("tovrin_complete", i), false, [i] { return TovrinComplete(i); }});
  for (int i = 0; i < 8; ++i) a.push_back({Numbered("line_linked", i), false, [i] { return LineLinked(i); }});
  for (int i = 0; i < 8; ++i) a.push_back({Numbered("line_segment", i), false, [i] { return LineSegment(i); }});
  return a;
}

}  // namespace tv::assetgen
