#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/backend/null/NullRenderDevice.h"
#include "platform/base/Log.h"
#include "platform/render/Image.h"
#include "platform/render/ImageCompare.h"

namespace tv {
namespace {

Image Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Image img;
  img.width = w;
  img.height = h;
  img.rgba.resize(std::size_t(w) * h * 4);
  for (std::size_t p = 0; p < img.rgba.size(); p += 4) {
    img.rgba[p] = r;
    img.rgba[p + 1] = g;
    img.rgba[p + 2] = b;
    img.rgba[p + 3] = 255;
  }
  return img;
}

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("tovrin_render_" + name)).string();
}

struct CompareCase {
  const char* name;
  int changedPixels;  // of 100
  int delta;          // added to the red channel of those pixels
  int tolerance;
  double maxBad;
  bool match;
};

class ImageCompareTable : public ::testing::TestWithParam<CompareCase> {};

TEST_P(ImageCompareTable, Decides) {
  const CompareCase& c = GetParam();
  const Image a = Solid(10, 10, 100, 100, 100);
  Image b = a;
  // Only the red byte of the first changedPixels pixels moves; 100 + delta has to stay within a
  // byte.
  for (int p = 0; p < c.changedPixels; ++p) b.rgba[std::size_t(p) * 4] = std::uint8_t(100 + c.delta);
  const ImageCompareResult r = CompareImages(a, b, c.tolerance, c.maxBad);
  EXPECT_EQ(r.match, c.match);
  // The largest difference is reported even when it is within the tolerance.
  EXPECT_EQ(r.maxChannelDiff, c.changedPixels ? c.delta : 0);
}

// Both limits are inclusive. A difference of 5 at tolerance 5 is not bad, and 2 bad pixels of 100
// equal the allowed share of 0.02, while 3 give 0.03 and fail.
INSTANTIATE_TEST_SUITE_P(Cases, ImageCompareTable,
                         ::testing::Values(CompareCase{"identical", 0, 0, 0, 0.0, true},
                                           CompareCase{"within_tolerance", 100, 5, 5, 0.0, true},
                                           CompareCase{"over_tolerance_everywhere", 100, 6, 5, 0.5, false},
                                           CompareCase{"few_bad_allowed", 2, 50, 5, 0.02, true},
                                           CompareCase{"too_many_bad", 3, 50, 5, 0.02, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageCompare, SizeMismatchNeverMatches) {
  // Tolerance 255 and a bad share of 1.0 would accept any pixels, so only the size can cause the
  // mismatch. Two empty images do not match either, although their sizes agree.
  const ImageCompareResult r = CompareImages(Solid(4, 4, 0, 0, 0), Solid(4, 5, 0, 0, 0), 255, 1.0);
  EXPECT_FALSE(r.match);
  EXPECT_NE(r.reason.find("size"), std::string::npos);
  EXPECT_FALSE(CompareImages(Image{}, Image{}, 255, 1.0).match);
}

TEST(Image, PngRoundTripKeepsPixelsAndOrientation) {
  Image img = Solid(3, 2, 10, 20, 30);
  // One odd corner makes the image asymmetric, so a flip while saving or loading would change the
  // byte comparison below.
  img.rgba[0] = 255;  // top-left red
  const std::string path = TempPath("roundtrip.png");
  ASSERT_TRUE(WritePng(path, img.width, img.height, img.rgba));
  const Result<Image> back = LoadImageFile(path);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value().width, 3);
  EXPECT_EQ(back.value().height, 2);
  EXPECT_EQ(back.value().rgba, img.rgba);
  std::filesystem::remove(path);
}

TEST(Image, WritePngRefusesInconsistentSizes) {
  std::vector<std::string> lines;
  log::SetCapture(&lines);
  // 4 x 4 RGBA pixels need 64 bytes, but only 10 are passed.
  EXPECT_FALSE(WritePng(TempPath("bad.png"), 4, 4, std::vector<std::uint8_t>(10)));
  // The capture points at a local vector, so it has to be switched off before that vector goes
  // away.
  log::SetCapture(nullptr);
  EXPECT_EQ(lines.size(), 1u);
}

TEST(Image, FlipRowsReversesRowOrder) {
  std::vector<std::uint8_t> px = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};  // 1x3
  FlipRows(1, 3, px);
  EXPECT_EQ(px, (std::vector<std::uint8_t>{3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}));
}

TEST(Image, UnreadableFilesGiveMagentaWithOneLogLine) {
  const std::string garbage = TempPath("garbage.png");
  {
    // The inner block closes the stream, so the bytes are on disk before the device opens the
    // file.
    std::ofstream out(garbage, std::ios::binary);
    // The bytes start like a PNG signature but cannot be decoded, which takes a different path
    // from the missing file.
    out << "\x89PNG not really";
  }
  for (const std::string& path : {std::string("/nonexistent/texture.png"), garbage}) {
    NullRenderDevice device;
    std::vector<std::string> lines;
    log::SetCapture(&lines);
    const TextureId id = device.LoadTexture(path);
    log::SetCapture(nullptr);
    EXPECT_NE(id, 0u) << path;
    EXPECT_TRUE(device.IsTexture(id));
    // Must be fatal, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u) << path;
    EXPECT_NE(lines[0].find(path), std::string::npos);
  }
  std::filesystem::remove(garbage);
  const Image m = MagentaImage();
  EXPECT_EQ(m.width, 2);
  EXPECT_EQ(m.rgba[0], 255);
  EXPECT_EQ(m.rgba[1], 0);
  EXPECT_EQ(m.rgba[2], 255);
}

}  // namespace
}  // namespace tv
