// Ogg Vorbis decoding: the repository's sample streams decode to the rate,
// channels and length they were made with; damaged headers (inputs the
// fuzzer found leaking the decoder's memory or crashing it) fail cleanly.
// Under the sanitizer build a leak or a bad read fails the test.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/OggCommentCheck.h"
#include "platform/audio/OggVorbisReader.h"
#include "platform/base/Log.h"

namespace tv {
namespace {

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> ReadCorpus(const std::string& name) {
  return ReadFile(std::string(TOVRIN_SOURCE_DIR) + "/tests/fuzz/corpus/ogg/" + name);
}

const std::string FINDINGS = std::string(TOVRIN_SOURCE_DIR) + "/tests/fuzz/findings/ogg/";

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
  for (const char* file : {"regress-leak-damaged-header-1.ogg", "regress-leak-damaged-header-2.ogg",
                           "regress-codebook-zero-dimension.ogg"}) {
    const std::vector<std::uint8_t> bytes = ReadCorpus(file);
    ASSERT_FALSE(bytes.empty()) << file;
    const Result<DecodedPcm> pcm = OggVorbisReader::Decode(bytes);
    EXPECT_FALSE(pcm.ok()) << file;
  }
}

// mono.ogg's comment header: the second page (at byte 58, ten segments)
// carries it as one 68-byte packet: type and "vorbis" (7 bytes), the vendor
// length (52) at 7, the vendor text, the comment count (0) at 63, framing.
constexpr std::size_t COMMENT_PACKET = 58 + 27 + 10;

void Put32(std::vector<std::uint8_t>& bytes, std::size_t packetOffset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[COMMENT_PACKET + packetOffset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct CommentCase {
  const char* name;
  const char* file;  // in findings/ogg/; nullptr: mono.ogg changed by `damage`
  std::function<void(std::vector<std::uint8_t>&)> damage;
  const char* refusal;  // nullptr: the check lets it through and it decodes
};
void PrintTo(const CommentCase& c, std::ostream* os) { *os << c.name; }

const CommentCase COMMENT_CASES[] = {
    {"FoundCountTooLarge", "comment-length-overflow-1.ogg", nullptr, "counts more comments than it holds"},
    {"FoundCountPastTheEnd", "comment-length-overflow-2.ogg", nullptr, "counts more comments than it holds"},
    {"VendorLengthMinusOne", nullptr, [](auto& b) { Put32(b, 7, 0xFFFFFFFFu); }, "vendor text runs past"},
    {"VendorLengthOneTooMany", nullptr, [](auto& b) { Put32(b, 7, 58); }, "vendor text runs past"},
    {"CountOfBillions", nullptr, [](auto& b) { Put32(b, 63, 0x80000001u); }, "counts more comments than it holds"},
    {"CommentPastTheEnd", nullptr,
     [](auto& b) {
       Put32(b, 7, 40);  // count at 51, the first comment's length at 55
       Put32(b, 51, 1);
       Put32(b, 55, 10);
     },
     "comment 1 of its comment header runs past"},
    {"CommentFillingTheHeader", nullptr,
     [](auto& b) {
       Put32(b, 7, 40);
       Put32(b, 51, 1);
       Put32(b, 55, 9);
     },
     nullptr},
};

class OggCommentHeader : public ::testing::TestWithParam<CommentCase> {};

TEST_P(OggCommentHeader, LengthsThatOverrunItAreRefusedBeforeTheDecoder) {
  const CommentCase& c = GetParam();
  std::vector<std::uint8_t> bytes = c.file ? ReadFile(FINDINGS + c.file) : ReadCorpus("mono.ogg");
  ASSERT_GT(bytes.size(), COMMENT_PACKET + 68);
  if (c.damage) c.damage(bytes);
  const Status checked = CheckOggCommentHeader(bytes);
  const Result<DecodedPcm> pcm = OggVorbisReader::Decode(bytes);
  if (!c.refusal) {
    EXPECT_TRUE(checked.ok()) << checked.error();
    EXPECT_TRUE(pcm.ok()) << pcm.error();
    return;
  }
  ASSERT_FALSE(checked.ok());
  EXPECT_NE(checked.error().find(c.refusal), std::string::npos) << checked.error();
  ASSERT_FALSE(pcm.ok());
  EXPECT_EQ(pcm.error(), "corrupt Ogg Vorbis stream (" + checked.error() + ")");
}

INSTANTIATE_TEST_SUITE_P(Table, OggCommentHeader, ::testing::ValuesIn(COMMENT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OggCommentHeader, AClipWithACraftedHeaderPlaysAsSilenceWithOneLine) {
  std::vector<std::string> lines;
  log::SetCapture(&lines);
  const std::shared_ptr<const AudioClip> clip = AudioClip::Load(FINDINGS + "comment-length-overflow-1.ogg");
  log::SetCapture(nullptr);
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->empty());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("comment-length-overflow-1.ogg': corrupt Ogg Vorbis stream (its comment header counts "
                          "more comments than it holds); it plays as silence"),
            std::string::npos)
      << lines[0];
}

}  // namespace
}  // namespace tv
