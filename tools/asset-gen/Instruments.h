#pragma once
// Note and noise generators; each returns a mono note that starts and ends
// at zero, to be placed into a Sound with Place().
#include <cstdint>
#include <vector>

namespace tv::assetgen {

// Three detuned sawtooths through a gently moving low-pass: a warm pad.
std::vector<double> PadNote(double hz, double duration, double attack, double release, double cutoffHz,
                            std::uint64_t seed);
// Inharmonic partials with per-partial decay: a small bell or chime.
std::vector<double> BellNote(double hz, double decay, double brightness);
// Sine with a little second harmonic and delayed vibrato: a soft flute-like voice.
std::vector<double> LeadNote(double hz, double duration);
// A short pitched blip with a soft click on top.
std::vector<double> TickNote(double hz, double duration);
// Band-passed noise whose centre glides from startHz to endHz.
std::vector<double> NoiseSweep(double duration, double startHz, double endHz, double q, double attack, double decay,
                               std::uint64_t seed);
// A sine whose pitch falls from startHz to endHz: a thump or knock.
std::vector<double> Thump(double startHz, double endHz, double duration, double decay);
// Stone dragged on stone: low rumble plus crackling scrape.
std::vector<double> Grind(double duration, double attack, double release, double roughness, std::uint64_t seed);
// Many small stones and grit falling, thinning out over time.
std::vector<double> Pebbles(double duration, int count, std::uint64_t seed);

}  // namespace tv::assetgen
