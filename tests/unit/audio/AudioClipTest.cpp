/*
 * Checks that AudioClip::Load decodes supported WAV data to 16-bit samples and answers anything it
 * cannot use with an empty clip and one log line. The load cases are tables of bytes built in
 * memory, written to a temporary directory and read back, with a LogCapture around the load. The
 * PcmConverter tests need no files: they build clips with FromSamples and compare the converted
 * samples for changes of rate, pitch and channel count.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>

#include "AudioTestUtil.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/PcmConverter.h"

namespace tv {
namespace {

using audiotest::LogCapture;
using audiotest::Put16;
using audiotest::Put32;
using audiotest::TempDir;
using audiotest::WavBytes;
using audiotest::WriteBytes;

TEST(AudioClip, MissingFileGivesSilentClipAndOneLogLine) {
  LogCapture log;
  auto clip = AudioClip::Load("/nonexistent/dir/menu_music.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->empty());
  // The name is the file name without folder and extension, and it is set even when loading fails.
  EXPECT_EQ(clip->name(), "menu_music");
  EXPECT_EQ(clip->length(), 0.0);
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.CountContaining("/nonexistent/dir/menu_music.wav"), 1u);
}

struct BadFileCase {
  const char* label;
  std::vector<std::uint8_t> bytes;
};

// The parts are joined in the order given behind a RIFF header, so a case can leave out, shorten
// or swap chunks. The RIFF size stays 0 in all these cases.
std::vector<std::uint8_t> Chunky(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const auto& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

std::vector<BadFileCase> BadFiles() {
  // A complete format chunk for mono 16-bit PCM: 44100 frames of 2 bytes make the byte rate 88200.
  std::vector<std::uint8_t> fmtOnly = {'f', 'm', 't', ' '};
  Put32(fmtOnly, 16);
  Put16(fmtOnly, 1);
  Put16(fmtOnly, 1);
  Put32(fmtOnly, 44100);
  Put32(fmtOnly, 88200);
  Put16(fmtOnly, 2);
  Put16(fmtOnly, 16);
  // One whole 16-bit sample, so in "data before format" both chunks are complete and only their
  // order differs from a normal file.
  std::vector<std::uint8_t> dataOnly = {'d', 'a', 't', 'a', 2, 0, 0, 0, 1, 2};
  // The cases made with WavBytes have all their chunks in place and are refused for a single
  // header value, such as the channel count or the bit depth.
  return {
      {"empty file", {}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
      {"riff header only", Chunky({})},
      {"format chunk cut short", Chunky({{'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0}})},
      {"no data chunk", Chunky({fmtOnly})},
      {"data before format", Chunky({dataOnly, fmtOnly})},
      {"three channels", WavBytes(1, 3, 44100, 16, std::vector<std::uint8_t>(12, 0))},
      {"twelve-bit samples", WavBytes(1, 1, 44100, 12, std::vector<std::uint8_t>(4, 0))},
      {"compressed format", WavBytes(2, 1, 44100, 4, std::vector<std::uint8_t>(4, 0))},
      {"zero sample rate", WavBytes(1, 1, 0, 16, std::vector<std::uint8_t>(4, 0))},
      {"ogg page header and junk", {'O', 'g', 'g', 'S', 0, 2, 9, 9, 9, 9, 9, 9, 1, 2, 3, 4, 5, 6, 7}},
  };
}

class AudioClipBadFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(AudioClipBadFile, GivesSilentClipAndOneLogLine) {
  TempDir dir;
  auto file = dir.path / "bad.wav";
  WriteBytes(file, GetParam().bytes);
  // Created after the file is written, so only lines logged from here on are counted.
  LogCapture log;
  auto clip = AudioClip::Load(file.string());
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->empty());
  EXPECT_EQ(clip->name(), "bad");
  EXPECT_EQ(log.lines.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioClipBadFile, ::testing::ValuesIn(BadFiles()),
                         [](const auto& info) {
                           std::string n;
                           // Test names may hold only letters, digits and underscores: "riff
                           // header only" becomes riff_header_only. Two labels must not become
                           // equal through this, as names in a suite have to be unique.
                           for (const char* c = info.param.label; *c; ++c) n += std::isalnum(*c) ? *c : '_';
                           return n;
                         });

// `data` is the raw payload of the data chunk, `expected` the interleaved 16-bit samples it must
// decode to.
struct GoodWavCase {
  const char* label;
  unsigned format, channels, bits;
  std::vector<std::uint8_t> data;
  std::vector<std::int16_t> expected;
};

std::vector<std::uint8_t> FloatBytes(std::initializer_list<float> values) {
  std::vector<std::uint8_t> b;
  for (float f : values) {
    std::uint32_t raw;
    // Copying the bits avoids an aliasing violation, and Put32 then writes the low byte first on
    // any host: 0.5f is 0x3F000000 and becomes 00 00 00 3F.
    std::memcpy(&raw, &f, sizeof raw);
    Put32(b, raw);
  }
  return b;
}

std::vector<GoodWavCase> GoodWavs() {
  // 8-bit samples are unsigned around 128, so 255 gives (255 - 128) * 256 = 32512 and 0 gives
  // -32768. 24 and 32 bits keep the top 16: AA 34 12 becomes 0x1234. Floats are clamped to the
  // range -1 to 1 and scaled by 32767, so 0.5 gives 16383.5, rounded to 16384, and -2 gives
  // -32767.
  return {
      {"pcm8", 1, 1, 8, {128, 255, 0}, {0, 127 * 256, -32768}},
      {"pcm16", 1, 1, 16, {0x00, 0x80, 0xFF, 0x7F, 0x01, 0x00}, {-32768, 32767, 1}},
      {"pcm16 stereo", 1, 2, 16, {0x10, 0x00, 0xF0, 0xFF}, {16, -16}},
      {"pcm24", 1, 1, 24, {0xAA, 0x34, 0x12}, {0x1234}},
      {"pcm32", 1, 1, 32, {0xAA, 0xBB, 0x34, 0x12}, {0x1234}},
      {"float32 clamped and NaN silenced", 3, 1, 32, FloatBytes({0.5f, -2.0f, std::nanf("")}), {16384, -32767, 0}},
  };
}

class AudioClipGoodWav : public ::testing::TestWithParam<GoodWavCase> {};

TEST_P(AudioClipGoodWav, DecodesSamples) {
  const GoodWavCase& c = GetParam();
  TempDir dir;
  auto file = dir.path / "good.wav";
  // A rate other than the 44100 used elsewhere shows that it is read from the header.
  WriteBytes(file, WavBytes(c.format, c.channels, 22050, c.bits, c.data));
  LogCapture log;
  auto clip = AudioClip::Load(file.string());
  // A readable file must load without a log line.
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(clip->sampleRate(), 22050);
  EXPECT_EQ(clip->channels(), static_cast<int>(c.channels));
  EXPECT_EQ(clip->samples(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioClipGoodWav, ::testing::ValuesIn(GoodWavs()),
                         [](const auto& info) {
                           std::string n;
                           for (const char* c = info.param.label; *c; ++c) n += std::isalnum(*c) ? *c : '_';
                           return n;
                         });

TEST(AudioClip, DataCutShortKeepsWholeFrames) {
  auto bytes = WavBytes(1, 2, 44100, 16, {1, 0, 2, 0, 3, 0, 4, 0});
  // Five of the eight data bytes remain although the header still announces eight. One frame of
  // four bytes is whole; the fifth byte must be dropped and not decoded.
  bytes.resize(bytes.size() - 3);  // the second frame loses its right channel
  TempDir dir;
  WriteBytes(dir.path / "cut.wav", bytes);
  auto clip = AudioClip::Load((dir.path / "cut.wav").string());
  EXPECT_EQ(clip->frames(), 1u);
  EXPECT_EQ(clip->samples(), (std::vector<std::int16_t>{1, 2}));
}

TEST(AudioClip, FromSamplesRejectsPartialFrames) {
  LogCapture log;
  // Three samples cannot be split into stereo frames, so the whole clip is refused and not just
  // the last sample.
  auto clip = AudioClip::FromSamples("odd", 44100, 2, {1, 2, 3});
  EXPECT_TRUE(clip->empty());
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(PcmConverter, SameRateAndPitchOneCopiesExactly) {
  // Both 16-bit extremes are included, so any scaling or rounding on this path would show.
  auto clip = AudioClip::FromSamples("c", 44100, 2, {1, -1, 300, -300, 32767, -32768});
  EXPECT_EQ(PcmConverter::Convert(*clip, 44100, 2, 1.0f), clip->samples());
}

TEST(PcmConverter, MonoGoesToBothChannels) {
  auto clip = AudioClip::FromSamples("c", 44100, 1, {5, 7});
  EXPECT_EQ(PcmConverter::Convert(*clip, 44100, 2, 1.0f), (std::vector<std::int16_t>{5, 5, 7, 7}));
}

TEST(PcmConverter, PitchTwoHalvesTheLengthAndInterpolates) {
  auto clip = AudioClip::FromSamples("c", 1000, 1, {0, 100, 200, 300});
  // Four frames at double speed leave 4 / 2 = 2, read at positions 0 and 2.
  EXPECT_EQ(PcmConverter::Convert(*clip, 1000, 1, 2.0f), (std::vector<std::int16_t>{0, 200}));
  // At half speed there are 4 / 0.5 = 8 frames, read every half frame. Position 0.5 lies between 0
  // and 100 and gives 50; position 3.5 has no right neighbour, so the last frame is held.
  EXPECT_EQ(PcmConverter::Convert(*clip, 1000, 1, 0.5f), (std::vector<std::int16_t>{0, 50, 100, 150, 200, 250, 300, 300}));
}

TEST(PcmConverter, RateChangeKeepsDuration) {
  auto clip = AudioClip::FromSamples("c", 22050, 1, std::vector<std::int16_t>(22050, 10));
  // One second stays one second: 22050 frames at 22050 Hz become 44100 at 44100 Hz.
  EXPECT_EQ(PcmConverter::Convert(*clip, 44100, 1, 1.0f).size(), 44100u);
}

}  // namespace
}  // namespace tv
