/*
 * Checks the SVG text that ToSvg makes from small pictures built by hand, so no terminal or
 * program has to run. Picture fills the cells, a test then changes single cells through At or sets
 * the cursor, and Lines picks out the elements of one kind for comparison. The expected strings
 * are exact, so a change of cell size, attribute order or number format in ToSvg shows up here.
 */
#include "screen_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e {
namespace {

constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
constexpr Rgb kBlue{0x00, 0x00, 0xAA};
constexpr Rgb kYellow{0xFF, 0xFF, 0x55};

// White on black, one string per row, all of the same length.
ScreenPicture Picture(const std::vector<std::string>& rows) {
  ScreenPicture picture;
  picture.rows = static_cast<int>(rows.size());
  picture.columns = static_cast<int>(rows[0].size());
  for (const std::string& row : rows) {
    for (char c : row) {
      Cell cell;
      cell.text = std::string(1, c);
      cell.fg.rgb = kWhite;
      picture.cells.push_back(cell);
    }
  }
  // Otherwise a cursor could add a rectangle of its own to those the tests list.
  picture.cursor.visible = false;
  return picture;
}

// Writable counterpart of ScreenPicture::At, which returns a const cell. Row and column count from
// 1: with 18 columns, row 2, column 1 is index 18.
Cell& At(ScreenPicture& picture, int row, int column) {
  return picture.cells[static_cast<std::size_t>((row - 1) * picture.columns + column - 1)];
}

// The lines of the SVG that start with `prefix`.
std::vector<std::string> Lines(const std::string& svg, const std::string& prefix) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < svg.size()) {
    const std::size_t end = svg.find('\n', start);
    std::string line = svg.substr(start, end - start);
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    // A last line without a newline is still taken, and the loop then ends.
    start = end == std::string::npos ? svg.size() : end + 1;
  }
  return lines;
}

TEST(ScreenPictureTest, TextRunsKeepInnerBlanksAndSplitAtAColourChange) {
  ScreenPicture picture = Picture({"R1 = 1  480  Hz.  ", "a<&>b             "});
  // Columns 9 to 11 hold "480", hence x = 8 * 9 = 72 and a length of 3 * 9 = 27. Lengths count
  // cells, not escaped characters: "a<&>b" is 5 * 9 = 45.
  for (int column = 9; column <= 11; ++column) At(picture, 1, column).fg.rgb = kYellow;
  const std::string svg = ToSvg(picture, "t");
  EXPECT_EQ(Lines(svg, "<text"), (std::vector<std::string>{
                                     "<text x=\"0\" y=\"13\" textLength=\"54\" fill=\"#FFFFFF\" "
                                     "xml:space=\"preserve\">R1 = 1</text>",
                                     "<text x=\"72\" y=\"13\" textLength=\"27\" fill=\"#FFFF55\" "
                                     "xml:space=\"preserve\">480</text>",
                                     "<text x=\"117\" y=\"13\" textLength=\"27\" fill=\"#FFFFFF\" "
                                     "xml:space=\"preserve\">Hz.</text>",
                                     "<text x=\"0\" y=\"31\" textLength=\"45\" fill=\"#FFFFFF\" "
                                     "xml:space=\"preserve\">a&lt;&amp;&gt;b</text>",
                                 }));
}

TEST(ScreenPictureTest, OneRectangleForTheCommonestColourAndOneForABlock) {
  ScreenPicture picture = Picture({"      ", "      ", "      ", "      "});
  // The block's two equal runs are expected as one rectangle, 3 * 9 wide and 2 * 18 high.
  for (int row = 2; row <= 3; ++row) {
    for (int column = 2; column <= 4; ++column) At(picture, row, column).bg.rgb = kBlue;
  }
  At(picture, 4, 6).bg.rgb = kBlue;  // a lone cell, not under the block
  EXPECT_EQ(Lines(ToSvg(picture, "t"), "<rect"),
            (std::vector<std::string>{
                "<rect width=\"54\" height=\"72\" fill=\"#000000\"/>",
                "<rect x=\"9\" y=\"18\" width=\"27\" height=\"36\" fill=\"#0000AA\"/>",
                "<rect x=\"45\" y=\"54\" width=\"9\" height=\"18\" fill=\"#0000AA\"/>",
            }));
}

TEST(ScreenPictureTest, CursorIsAThinLineUnderItsCellOnlyWhenShown) {
  ScreenPicture picture = Picture({"R1 =    "});
  picture.cursor = {1, 6, true, false, CursorShape::kUnderline};
  // The prefix "<rect x" passes over the full-size background, which starts with "<rect width".
  // Column 6 gives x = 45, and y = 16 is the 18-pixel cell less the line's 2.
  EXPECT_EQ(Lines(ToSvg(picture, "t"), "<rect x"),
            std::vector<std::string>{
                "<rect x=\"45\" y=\"16\" width=\"9\" height=\"2\" fill=\"#FFFFFF\"></rect>"});
  picture.cursor.blinking = true;
  EXPECT_NE(Lines(ToSvg(picture, "t"), "<rect x")[0].find("<animate"), std::string::npos);
  picture.cursor.visible = false;
  EXPECT_TRUE(Lines(ToSvg(picture, "t"), "<rect x").empty());
}

TEST(ScreenPictureTest, BlinkingTextBlinksAndTheTitleIsEscaped) {
  ScreenPicture picture = Picture({"ab"});
  // Both letters share their colours, so blink alone must split the run in two.
  At(picture, 1, 2).blink = true;
  const std::string svg = ToSvg(picture, "R1 & R2 <kOhm>");
  const std::vector<std::string> text = Lines(svg, "<text");
  ASSERT_EQ(text.size(), 2u);
  EXPECT_EQ(text[0].find("<animate"), std::string::npos);
  EXPECT_NE(text[1].find(">b<animate"), std::string::npos);
  EXPECT_NE(svg.find("<title>R1 &amp; R2 &lt;kOhm&gt;</title>"), std::string::npos);
}

}  // namespace
}  // namespace e2e
