/*
 * Checks the text form of line grids in both directions: a table of texts goes through
 * ParseGridText and is compared with expected grids or an error fragment, and DrawGrid output is
 * read back through ParseGrid. In the texts a dot or 0 is an empty cell, letters continue the line
 * numbers from A as 10, and a slash ends a row just as a newline does.
 */
#include <gtest/gtest.h>

#include <string>

#include "puzzles/solver/LinesGridText.h"

namespace tv::lines {
namespace {

struct TextCase {
  const char* name;
  const char* text;
  std::vector<Grid> grids;  // expected grids before any error
  const char* error;        // expected in the error, nullptr when the text is good
};

class GridTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(GridTexts, Parse) {
  const TextCase& c = GetParam();
  std::vector<TextGrid> parsed;
  std::string error;
  const bool ok = ParseGridText(c.text, parsed, error);
  EXPECT_EQ(ok, c.error == nullptr) << error;
  if (c.error) {
    // Matched as a substring, so a table row needs only the telling part of the message.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  ASSERT_EQ(parsed.size(), c.grids.size());
  for (std::size_t i = 0; i < parsed.size(); ++i) EXPECT_EQ(parsed[i].grid, c.grids[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GridTexts,
    ::testing::Values(
        TextCase{"SlashRows", "1.2/1.2", {Grid{3, 2, {1, 0, 2, 1, 0, 2}}}, nullptr},
        TextCase{"BlocksCommentsAndZeros", "# two grids\n1.\n.1\n\n\n  # note\n10\n01\n",
                 {Grid{2, 2, {1, 0, 0, 1}}, Grid{2, 2, {1, 0, 0, 1}}}, nullptr},
        TextCase{"LettersAndCarriageReturns", "A.A\r\nB.B\r\n", {Grid{3, 2, {10, 0, 10, 11, 0, 11}}}, nullptr},
        TextCase{"SpacedNumbers", "40 . 40\n. . .\n", {Grid{3, 2, {40, 0, 40, 0, 0, 0}}}, nullptr},
        TextCase{"Empty", "", {}, nullptr},
        TextCase{"RaggedRows", "1.1\n.1\n", {}, "line 2: row of 2 cells"},
        TextCase{"BadCharacter", "1.1\n\n1x1\n", {Grid{3, 1, {1, 0, 1}}}, "line 3: unexpected character 'x'"},
        TextCase{"BadNumber", "1 -2 1", {}, "bad cell '-2'"},
        TextCase{"EmptyRowBetweenSlashes", "1.1//1.1", {}, "empty row"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(GridText, DrawGridReadsBack) {
  const Grid grid{4, 2, {1, 0, 12, 0, 1, 0, 0, 12}};
  EXPECT_EQ(DrawGrid(grid), "1.C.\n1..C\n");
  EXPECT_EQ(ParseGrid(DrawGrid(grid)), grid);
}

TEST(GridText, ParseGridWantsExactlyOneGrid) {
  EXPECT_FALSE(ParseGrid("1.1\n\n1.1").has_value());
  EXPECT_FALSE(ParseGrid("").has_value());
}

}  // namespace
}  // namespace tv::lines
