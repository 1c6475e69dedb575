/*
 * Checks the screen copy at two levels: the text made from a screen in each encoding, and the job
 * that carries it to a printer. Both tests put code-page bytes straight into cells and build the
 * expected text with a helper that supplies the 25 line ends, so a case names just the rows that
 * hold something. The second test uses a fake printer told how to fail, and a screen observer that
 * counts bells.
 */
#include "vt/screen_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.h"
#include "support/fake_printer.h"

namespace vt {
namespace {

using console::Screen;
using printer::TextEncoding;

// Rows 1 to 25, each a line end only, except those given.
std::string Rows(const std::vector<std::pair<int, std::string>>& rows) {
  std::string text;
  for (int row = 1; row <= 25; ++row) {
    for (const auto& [number, line] : rows) {
      // Entries for the same row are joined in list order; one numbered outside 1 to 25 is dropped
      // silently.
      if (number == row) text += line;
    }
    text += "\r\n";
  }
  return text;
}

// column counts on without wrapping, so the bytes must fit in what is left of the row.
void Put(Screen& screen, int row, int column, std::string_view bytes) {
  for (const char c : bytes) screen.PutCell(row, column++, static_cast<std::uint8_t>(c));
}

TEST(ScreenCopyTest, TheRowsAsTextInTheCodePageOrInUtf8) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> cells;  // row, bytes from column 1
    std::string code_page;
    std::string utf8;
  };
  const std::string full(80, '#');
  const Case cases[] = {
      {"a blank screen: 25 line ends", {}, Rows({}), Rows({})},
      {"trailing blanks dropped, inner ones kept",
       {{1, "  R1 =  4.7   "}},
       Rows({{1, "  R1 =  4.7"}}),
       Rows({{1, "  R1 =  4.7"}})},
      {"a full row, and the last row, which never scrolls",
       {{24, full}, {25, "F1"}},
       Rows({{24, full}, {25, "F1"}}),
       Rows({{24, full}, {25, "F1"}})},
      {"accented letters and box drawing",
       {{22, "R1 = \x82 \xc4\xb3"}},
       Rows({{22, "R1 = \x82 \xc4\xb3"}}),
       Rows({{22, "R1 = \xc3\xa9 \xe2\x94\x80\xe2\x94\x82"}})},
      {"control codes print as blanks on a device, as glyphs in UTF-8",
       {{3, std::string("a\x1b\x0c\x7f", 4) + "b"}, {4, "x\x01"}, {5, std::string("\x00y", 2)}},
       Rows({{3, "a   b"}, {4, "x"}, {5, " y"}}),
       Rows({{3,
              "a\xe2\x86\x90\xe2\x99\x80\xe2\x8c\x82"
              "b"},
             {4, "x\xe2\x98\xba"},
             {5, " y"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen screen;
    for (const auto& [row, bytes] : c.cells) Put(screen, row, 1, bytes);
    EXPECT_EQ(ScreenCopyText(screen, TextEncoding::kCodePage437), c.code_page);
    EXPECT_EQ(ScreenCopyText(screen, TextEncoding::kUtf8), c.utf8);
  }
}

TEST(ScreenCopyTest, OneJobInTheOpenPrintersEncodingAndAFaultBeeps) {
  struct Case {
    const char* what;
    TextEncoding takes;
    errors::ErrorCode open_error;
    errors::ErrorCode fault;
    bool copied;
    std::string received;
  };
  // Row 1 takes three bytes here (\x82, CR, LF), so the five that arrive before the paper runs out
  // are that row and row 2's line end.
  const std::string all = Rows({{1, "\x82"}});
  const Case cases[] = {
      {"a device file", TextEncoding::kCodePage437, errors::kNoError, errors::kNoError, true, all},
      {"the print server", TextEncoding::kUtf8, errors::kNoError, errors::kNoError, true,
       Rows({{1, "\xc3\xa9"}})},
      {"no printer", TextEncoding::kCodePage437, errors::kDeviceUnavailable, errors::kNoError,
       false, ""},
      {"out of paper on the way", TextEncoding::kCodePage437, errors::kNoError, errors::kOutOfPaper,
       false, all.substr(0, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the screen and so destroyed after it: the observer outlives the screen that
    // was given its address.
    struct Bells : console::ScreenObserver {
      void OnBell() override { ++count; }
      int count = 0;
    } bells;
    Screen screen;
    screen.set_observer(&bells);
    Put(screen, 1, 1, "\x82");
    testing_support::FakePrinter printer;
    printer.takes = c.takes;
    printer.open_error = c.open_error;
    printer.fault = c.fault;
    // Set for every case, but it matters only where fault is an error: the others expect the whole
    // text.
    printer.fail_from = 5;
    EXPECT_EQ(CopyScreenOrBeep(screen, printer), c.copied);
    EXPECT_EQ(printer.received, c.received);
    EXPECT_EQ(printer.opens, 1);
    EXPECT_FALSE(printer.open);
    // Closing more than once is accepted; what counts is that the printer is not left open, after
    // a failed open too.
    EXPECT_GE(printer.closes, 1);
    EXPECT_EQ(bells.count, c.copied ? 0 : 1);
  }
}

}  // namespace
}  // namespace vt
