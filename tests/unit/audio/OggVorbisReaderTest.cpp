// Ogg Vorbis decoding: the repository's sample streams decode to the rate,
// channels and length they were made with; damaged headers (inputs the
// fuzzer found leaking the decoder's memory) fail cleanly. Under the
// sanitizer build a leak fails the test.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/OggVorbisReader.h"

namespace tv {
namespace {

std::vector<std::uint8_t> ReadCorpus(const std::string& name) {
  std::ifstream in(std::string(TOVRIN_SOURCE_DIR) + "/tests/fuzz/corpus/ogg/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OggVorbisReader, DecodesMonoAndStereoStreams) {
  const struct {
    const char* file;
    int rate;
    int channels;
    std::size_t frames;  // as encoded
  } cases[] = {{"mono.ogg", 8000, 1, 400}, {"stereo.ogg", 11025, 2, 300}};
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> bytes = ReadCorpus(c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    const Result<DecodedPcm> pcm = OggVorbisReader::Decode(bytes);
    ASSERT_TRUE(pcm.ok()) << c.file << ": " << pcm.error();
    EXPECT_EQ(pcm.value().sampleRate, c.rate) << c.file;
    EXPECT_EQ(pcm.value().channels, c.channels) << c.file;
    EXPECT_EQ(pcm.value().samples.size(), c.frames * static_cast<std::size_t>(c.channels)) << c.file;
  }
}

TEST(OggVorbisReader, DamagedHeadersFailWithoutLeaking) {
  for (const char* file : {"regress-leak-damaged-header-1.ogg", "regress-leak-damaged-header-2.ogg"}) {
    const std::vector<std::uint8_t> bytes = ReadCorpus(file);
    ASSERT_FALSE(bytes.empty()) << file;
    const Result<DecodedPcm> pcm = OggVorbisReader::Decode(bytes);
    EXPECT_FALSE(pcm.ok()) << file;
  }
}

}  // namespace
}  // namespace tv
