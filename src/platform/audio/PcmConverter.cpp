/*
 * Resamples a clip by stepping through its frames at a fractional rate, blending neighbouring
 * frames, and mapping the result onto the output channels.
 */
#include "platform/audio/PcmConverter.h"

#include <cmath>

namespace tv {

std::vector<std::int16_t> PcmConverter::Convert(const AudioClip& clip, int outRate, int outChannels, float pitch) {
  std::vector<std::int16_t> out;
  const std::size_t inFrames = clip.frames();
  // Written as a negation so that a NaN pitch is refused too.
  if (inFrames == 0 || outRate <= 0 || outChannels < 1 || !(pitch > 0.0f)) return out;
  const int inChannels = clip.channels();
  const std::vector<std::int16_t>& in = clip.samples();
  // Input frames consumed per output frame: 22050 Hz to 44100 Hz at pitch 1 gives 0.5, so 100
  // frames become 200.
  const double step = static_cast<double>(clip.sampleRate()) * pitch / outRate;
  const auto outFrames = static_cast<std::size_t>(std::ceil(static_cast<double>(inFrames) / step));
  out.assign(outFrames * static_cast<std::size_t>(outChannels), 0);

  auto at = [&](std::size_t frame, int channel) -> double {
    // The last positions can ask for a frame past the end; with 2 frames and step 0.5, position
    // 1.5 blends frame 1 with itself.
    if (frame >= inFrames) frame = inFrames - 1;
    return in[frame * static_cast<std::size_t>(inChannels) + static_cast<std::size_t>(channel)];
  };
  for (std::size_t f = 0; f < outFrames; ++f) {
    double pos = static_cast<double>(f) * step;
    auto i = static_cast<std::size_t>(pos);
    double frac = pos - static_cast<double>(i);
    double value[2] = {0.0, 0.0};
    for (int c = 0; c < inChannels; ++c) {
      value[c] = frac == 0.0 ? at(i, c) : at(i, c) + (at(i + 1, c) - at(i, c)) * frac;
    }
    std::int16_t* o = &out[f * static_cast<std::size_t>(outChannels)];
    if (inChannels == 1) {
      auto v = static_cast<std::int16_t>(std::lround(value[0]));
      for (int c = 0; c < outChannels; ++c) o[c] = v;
    } else if (outChannels == 1) {
      o[0] = static_cast<std::int16_t>(std::lround((value[0] + value[1]) * 0.5));
    } else {
      o[0] = static_cast<std::int16_t>(std::lround(value[0]));
      // Channels past the second keep the zeros from assign.
      o[1] = static_cast<std::int16_t>(std::lround(value[1]));
    }
  }
  return out;
}

}  // namespace tv
