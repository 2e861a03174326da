#include <gtest/gtest.h>

#include "platform/ui/PhoneSize.h"

namespace tv {
namespace {

struct SizeCase {
  float width, height, millimetres, units;
};

// A 6-inch phone: the diagonal in units over 152.4 mm, in either orientation.
TEST(PhoneSize, MillimetresToUnitsFollowTheDiagonal) {
  const SizeCase cases[] = {
      {1280, 720, 9, 86.73f},   // the reference resolution
      {720, 1280, 9, 86.73f},   // portrait: same diagonal
      {2560, 1440, 9, 173.46f}, // twice the pixels, twice the units
      {1280, 720, 0, 0},
  };
  for (const SizeCase& c : cases) {
    EXPECT_NEAR(PhoneSize::MillimetresToUnits(c.millimetres, c.width, c.height), c.units, 0.01f)
        << c.width << "x" << c.height;
    if (c.units > 0) {
      EXPECT_NEAR(PhoneSize::UnitsToMillimetres(c.units, c.width, c.height), c.millimetres, 0.001f);
    }
  }
}

TEST(PhoneSize, AnEmptyScreenHasNoUnits) {
  EXPECT_EQ(PhoneSize::UnitsPerMillimetre(0, 720), 0.0f);
  EXPECT_EQ(PhoneSize::UnitsPerMillimetre(1280, -1), 0.0f);
  EXPECT_EQ(PhoneSize::UnitsToMillimetres(50, 0, 0), 0.0f);
}

}  // namespace
}  // namespace tv
