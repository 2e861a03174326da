/*
 * Runs the external asset-gen program into temporary directories and checks the files it leaves
 * there. The suite setup runs it once, and the tests share that output through `first`; only the
 * determinism test runs it a second time, to compare hashes of both trees. The sounds to check,
 * and which of them count as loops, come from the manifest.txt in the output, while the texture
 * names are spelled out in the tests. Sounds are checked as raw WAV bytes and again through
 * AudioClip::Load, PNGs by header fields and byte comparison. Without the program at its expected
 * path the tests are skipped, not failed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AudioTestUtil.h"
#include "platform/audio/AudioClip.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using audiotest::TempDir;

// The environment variable wins only when it is set and not empty; otherwise the path inside the
// build tree is used.
std::string GeneratorPath() {
  if (const char* env = std::getenv("TOVRIN_ASSET_GEN"); env && *env) return env;
  return std::string(TOVRIN_BINARY_DIR) + "/tools/asset-gen/asset-gen";
}

// A file that cannot be opened gives an empty vector and no error, so the tests that index into
// the result assert a minimum size first.
std::vector<std::uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Xor and multiply per byte make the result depend on the order of the bytes as well as their
// values. The product wraps, which is well defined for unsigned types. The hashes are only
// compared with each other.
std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// Keys are relative to the root, so trees in two different temporary directories compare equal
// when names and contents match. Directories get no entry of their own.
std::map<std::string, std::uint64_t> HashTree(const fs::path& root) {
  std::map<std::string, std::uint64_t> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) out[fs::relative(e.path(), root).string()] = Fnv1a(ReadFile(e.path()));
  }
  return out;
}

int RunGenerator(const fs::path& out) {
  // The quotes keep a path with spaces in one piece when the shell splits the command.
  std::string cmd = "'" + GeneratorPath() + "' --out '" + out.string() + "'";
  return std::system(cmd.c_str());
}

// Runs the generator once for the whole suite: it takes seconds.
class AssetGen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Leaving `first` null is the signal that SetUp turns into a skip.
    if (!fs::exists(GeneratorPath())) return;
    first = std::make_unique<TempDir>();
    // A failed run is only remembered here; SucceedsAndIsDeterministic is the test that reports
    // it.
    firstExitCode = RunGenerator(first->path);
  }
  // Releasing the directory here deletes it at the end of the suite and not during static
  // destruction.
  static void TearDownTestSuite() { first.reset(); }
  void SetUp() override {
    if (!first) GTEST_SKIP() << "asset-gen not built at " << GeneratorPath();
  }
  // Each manifest line is a path relative to the output root, with an optional flag after white
  // space: "sounds/menu_music.wav loop" yields the path for either argument, while a line without
  // "loop" is left out when loopsOnly is true. Blank lines are dropped, and a manifest that cannot
  // be opened gives an empty list.
  static std::vector<std::string> Manifest(bool loopsOnly) {
    std::ifstream in(first->path / "manifest.txt");
    std::vector<std::string> files;
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      // Declared inside the loop so that a line without a flag cannot inherit the flag of the line
      // before.
      std::string file, flag;
      s >> file >> flag;
      if (!file.empty() && (!loopsOnly || flag == "loop")) files.push_back(file);
    }
    return files;
  }

  static inline std::unique_ptr<TempDir> first;
  static inline int firstExitCode = -1;
};

TEST_F(AssetGen, SucceedsAndIsDeterministic) {
  TempDir second;
  EXPECT_EQ(firstExitCode, 0);
  EXPECT_EQ(RunGenerator(second.path), 0);
  auto a = HashTree(first->path);
  auto b = HashTree(second.path);
  // Without a lower bound two empty trees would pass as equal.
  EXPECT_GT(a.size(), 30u);
  EXPECT_EQ(a, b);
}

TEST_F(AssetGen, WritesEveryCatalogueSound) {
  const char* expected[] = {
      "menu_music.wav",     "ui_tap.wav",          "ui_pause.wav",        "puzzle_enter.wav",
      "puzzle_exit.wav",    "puzzle_success.wav",  "puzzle_failure.wav",  "stone_click.wav",
      "box_ornament.wav",   "box_open.wav",        "door_unlock.wav",     "door_open.wav",
      "stone_trigger_1.wav", "stone_trigger_2.wav", "tovrin_rise.wav",    "tovrin_debris.wav",
      "gate_open.wav",      "ambient_wind.wav",    "ambient_water.wav",   "dust_burst.wav",
      "line_linked_01.wav", "line_linked_08.wav",  "line_segment_01.wav", "line_segment_08.wav",
      "tovrin_complete_01.wav", "tovrin_complete_03.wav"};
  // EXPECT and not ASSERT, so one run names all the missing sounds.
  for (const char* f : expected) EXPECT_TRUE(fs::exists(first->path / "sounds" / f)) << f;
  auto loops = Manifest(true);
  EXPECT_NE(std::find(loops.begin(), loops.end(), "sounds/menu_music.wav"), loops.end());
  EXPECT_NE(std::find(loops.begin(), loops.end(), "sounds/ambient_wind.wav"), loops.end());
  EXPECT_NE(std::find(loops.begin(), loops.end(), "sounds/ambient_water.wav"), loops.end());
}

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The top byte is widened to unsigned before the shift because 0x80 or more shifted by 24 does
  // not fit an int. Bytes 44 AC 00 00 (hex) give 0xAC44, which is 44100. The caller has to make
  // sure that at + 3 is inside the vector.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

TEST_F(AssetGen, SoundsAreValidPcmWithoutClipping) {
  for (const std::string& rel : Manifest(false)) {
    // rfind with position 0 can only match at the start, so this is a prefix test that passes over
    // manifest entries outside sounds/.
    if (rel.rfind("sounds/", 0) != 0) continue;
    SCOPED_TRACE(rel);
    auto bytes = ReadFile(first->path / rel);
    // 44 bytes are the RIFF header (12), a format chunk (8 + 16) and the data chunk header (8).
    // The reads below reach byte 43, so a shorter file must stop the test here.
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "WAVE");
    // The RIFF size leaves out its own first 8 bytes: a file of 1044 bytes must say 1036 here and
    // 1000 in the data size at offset 40.
    EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(Le16(bytes, 20), 1);       // PCM
    EXPECT_EQ(Le32(bytes, 24), 44100u);  // sample rate
    EXPECT_EQ(Le16(bytes, 34), 16);      // bits
    // This holds only when the data chunk directly follows a 16-byte format chunk and ends the
    // file, so an extra chunk would fail it.
    EXPECT_EQ(Le32(bytes, 40), bytes.size() - 44);

    auto clip = AudioClip::Load((first->path / rel).string());
    ASSERT_FALSE(clip->empty());
    EXPECT_EQ(clip->sampleRate(), 44100);
    EXPECT_GT(clip->length(), 0.03);
    std::int16_t peak = 0;
    for (std::int16_t s : clip->samples()) peak = std::max<std::int16_t>(peak, static_cast<std::int16_t>(std::abs(s)));
    EXPECT_LT(peak, 32767) << "clipped";
    EXPECT_GT(peak, 3000) << "nearly silent";
  }
}

TEST_F(AssetGen, LoopsStartAndEndAtSilence) {
  auto loops = Manifest(true);
  ASSERT_GE(loops.size(), 3u);
  for (const std::string& rel : loops) {
    SCOPED_TRACE(rel);
    auto clip = AudioClip::Load((first->path / rel).string());
    const auto& s = clip->samples();
    // Samples are interleaved, so 32 frames are 32 values in mono and 64 in stereo.
    const std::size_t edge = 32 * static_cast<std::size_t>(clip->channels());
    // Keeps the two windows apart and the index from the end within range.
    ASSERT_GT(s.size(), 2 * edge);
    for (std::size_t i = 0; i < edge; ++i) {
      // 330 is about 1% of full scale. A loop jumps from its last sample to its first, and a large
      // step there would be heard as a click.
      EXPECT_LT(std::abs(s[i]), 330) << "start, sample " << i;
      EXPECT_LT(std::abs(s[s.size() - 1 - i]), 330) << "end, sample " << i;
    }
  }
}

TEST_F(AssetGen, TexturesArePngOfTheTileSize) {
  for (const char* name : {"stone.png", "moss.png", "sand.png", "runes.png"}) {
    SCOPED_TRACE(name);
    auto bytes = ReadFile(first->path / "textures" / name);
    // 33 bytes are the 8-byte signature plus the whole IHDR chunk: length 4, type 4, data 13 and
    // checksum 4.
    ASSERT_GE(bytes.size(), 33u);
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin()));
    // PNG stores its numbers with the high byte first, unlike WAV, so Le32 cannot be used: 00 00
    // 01 00 gives 256.
    auto be32 = [&](std::size_t at) {
      return (static_cast<std::uint32_t>(bytes[at]) << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    };
    // The IHDR data begins at byte 16 with the width, followed by the height at 20.
    EXPECT_EQ(be32(16), 256u);
    EXPECT_EQ(be32(20), 256u);
  }
}

// One anchor sprite per line index and the tutorial's finger, each a different picture.
TEST_F(AssetGen, AnchorSpritesAreDistinctPngs) {
  std::vector<std::vector<std::uint8_t>> sprites;
  for (int line = 1; line <= 8; ++line) {
    const std::string name = "anchor_" + std::to_string(line) + ".png";
    SCOPED_TRACE(name);
    auto bytes = ReadFile(first->path / "textures" / name);
    ASSERT_GE(bytes.size(), 33u);
    EXPECT_EQ(bytes[1], 'P');
    // Byte 19 is the low byte of the width held in bytes 16 to 19. Byte 25 is the colour type,
    // right after the bit depth.
    EXPECT_EQ(bytes[19], 128u);  // width 128, big-endian
    EXPECT_EQ(bytes[25], 6u);    // RGBA
    for (const auto& other : sprites) EXPECT_NE(bytes, other);
    // Moved only after the comparisons, since `bytes` must not be read afterwards.
    sprites.push_back(std::move(bytes));
  }
  // The tutorial's finger: the same format, a picture of its own.
  auto finger = ReadFile(first->path / "textures" / "finger.png");
  ASSERT_GE(finger.size(), 33u);
  EXPECT_EQ(finger[19], 128u);
  EXPECT_EQ(finger[25], 6u);
  for (const auto& other : sprites) EXPECT_NE(finger, other);
}

// The colour-free cues: a symbol and a pattern each way per line kind, the
// pressed outline and the two marks, every one a different picture.
TEST_F(AssetGen, CueArtIsDistinctPngs) {
  std::vector<std::string> names{"cue_pressed.png", "cue_tick.png", "cue_cross.png"};
  // Three names for each of the eight lines join the three fixed ones, which makes 27 files to
  // compare pairwise.
  for (int line = 1; line <= 8; ++line)
    for (const char* kind : {"cue_symbol_%d.png", "cue_pattern_%d_h.png", "cue_pattern_%d_v.png"}) {
      // The longest name, such as cue_pattern_8_h.png, takes 19 characters and the terminator; a
      // longer pattern would be cut at 31.
      char name[32];
      std::snprintf(name, sizeof name, kind, line);
      names.push_back(name);
    }
  std::vector<std::vector<std::uint8_t>> seen;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto bytes = ReadFile(first->path / "textures" / name);
    ASSERT_GE(bytes.size(), 33u);
    EXPECT_EQ(bytes[19], 128u);
    EXPECT_EQ(bytes[25], 6u);
    for (const auto& other : seen) EXPECT_NE(bytes, other);
    seen.push_back(std::move(bytes));
  }
}

}  // namespace
}  // namespace tv
