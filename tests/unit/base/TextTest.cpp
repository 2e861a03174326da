/*
 * Checks the ASCII text helpers for lower case, comparison without case and trimming, including
 * empty input.
 */
#include <gtest/gtest.h>

#include "platform/base/Text.h"

using namespace tv;

namespace {

TEST(Text, ToLowerTouchesOnlyAsciiLetters) {
  EXPECT_EQ(text::ToLower("FX_Rock 01"), "fx_rock 01");
  EXPECT_EQ(text::ToLower(""), "");
  // UTF-8 bytes (here "Ä") pass through unchanged.
  EXPECT_EQ(text::ToLower("\xC3\x84Z"), "\xC3\x84z");
}

TEST(Text, EqualsIgnoringCase) {
  EXPECT_TRUE(text::EqualsIgnoringCase("LocalHost", "localhost"));
  // A trailing dot makes the texts differ: a common beginning is not enough.
  EXPECT_FALSE(text::EqualsIgnoringCase("localhost", "localhost."));
  EXPECT_FALSE(text::EqualsIgnoringCase("a", "b"));
}

struct TrimCase {
  std::string_view in, out;
};
class TrimTable : public ::testing::TestWithParam<TrimCase> {};
TEST_P(TrimTable, Trims) { EXPECT_EQ(text::Trim(GetParam().in), GetParam().out); }
// Text made only of white space trims to nothing, while a space between words stays. Vertical tab
// and form feed count as white space too.
INSTANTIATE_TEST_SUITE_P(Cases, TrimTable,
                         ::testing::Values(TrimCase{"  key = v \r\n", "key = v"}, TrimCase{"\t\v\f", ""},
                                           TrimCase{"", ""}, TrimCase{"a b", "a b"}, TrimCase{" x", "x"}));

}  // namespace
