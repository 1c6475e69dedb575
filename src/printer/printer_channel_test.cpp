/*
 * Drives PrinterChannel against a fake printer that records the bytes it receives and can fail at
 * opening, at a chosen byte or at closing. The tests compare those bytes with the column and the
 * routing the channel reports, since the next item's line break depends on both the width and the
 * column left behind. They go from plain lines through the width and control character rules to
 * faults, ending with one at every byte of a whole report.
 */
#include "printer/printer_channel.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/console_state.h"
#include "errors/error_code.h"
#include "errors/raise_error.h"
#include "support/expected_report.h"
#include "support/fake_printer.h"

namespace printer {
namespace {

using errors::ErrorCode;

using RecordingPrinter = testing_support::FakePrinter;

// The error a printout raised; nullopt when it went through.
template <typename Printout>
std::optional<ErrorCode> ErrorOf(Printout&& printout) {
  // Only RuntimeError is caught: any other exception leaves the helper and fails the test.
  try {
    std::forward<Printout>(printout)();
  } catch (const errors::RuntimeError& error) {
    return error.code;
  }
  return std::nullopt;
}

// One print statement: UsePrinter, then its items, the last one ending the
// line.
void PrintLine(PrinterChannel& channel, std::vector<std::string_view> items) {
  // The list must not be empty: routing ends with the last item, so without one it would stay on.
  channel.UsePrinter();
  for (std::size_t i = 0; i < items.size(); ++i) {
    channel.PrintItem(items[i], i + 1 == items.size());
  }
}

// The calculator's report for R1 = 4.7, R2 = 47, C1 = 10, frequency 1.
void PrintReport(PrinterChannel& channel) {
  PrintLine(channel, {"Astavoltrix 0.9 Results"});
  PrintLine(channel, {"-----------------------"});
  PrintLine(channel, {"R1 = ", " 4.7 "});
  PrintLine(channel, {"R2 = ", " 47 "});
  PrintLine(channel, {"C1 = ", " 10 "});
  PrintLine(channel, {"Output frequency is ", " 1 "});
  // The empty item still gets its line end, which makes the blank seventh line.
  PrintLine(channel, {""});
}

const std::string kReportBytes(testing_support::kReportFor4_7_47_10);

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

class PrinterChannelTest : public ::testing::Test {
 protected:
  // Declared before the channel, which keeps a pointer to it.
  RecordingPrinter printer_;
  PrinterChannel channel_{printer_};
};

TEST_F(PrinterChannelTest, RoutingLastsUpToTheItemThatEndsTheLine) {
  EXPECT_FALSE(channel_.routing());
  channel_.UsePrinter();
  channel_.PrintItem("R1 = ", false);
  EXPECT_TRUE(channel_.routing());
  channel_.PrintItem(" 4.7 ", true);
  EXPECT_FALSE(channel_.routing());
  EXPECT_EQ(printer_.received, "R1 =  4.7 \r\n");
  // Ten characters, CR and LF: the line feed that comes with the carriage return is not sent a
  // second time by the line end.
  EXPECT_EQ(printer_.received.size(), 12u);
  EXPECT_EQ(channel_.column(), 0);
  EXPECT_EQ(channel_.width(), 80);
}

TEST(PrinterChannelConsoleTest, PrintOperationsGoToThePrinterAfterUsePrinter) {
  // The program's own channel, as the console's print operations reach it.
  RecordingPrinter printer;
  console::ConsoleState state(printer);
  console::Console console(state);
  PrinterChannel& channel = state.printer();
  console.UsePrinter();
  console.PrintText("R1 = ", false);
  console.PrintReal(4.7f, true);
  console.UsePrinter();
  console.PrintText("Output frequency is ", false);
  console.PrintInteger(1, true);
  // Two blanks before each number: the text's own last one and the one the number's text starts
  // with.
  EXPECT_EQ(printer.received, "R1 =  4.7 \r\nOutput frequency is  1 \r\n");
  EXPECT_FALSE(channel.routing());
  channel.Close();
}

TEST_F(PrinterChannelTest, WholeReportIsSevenLines) {
  PrintReport(channel_);
  EXPECT_EQ(printer_.received, kReportBytes);
  EXPECT_EQ(printer_.opens, 1);
}

TEST_F(PrinterChannelTest, EmptyLineIsCarriageReturnAndLineFeedOnly) {
  PrintLine(channel_, {""});
  EXPECT_EQ(printer_.received, "\r\n");
}

// Rows: the column before, the item, whether a line end comes first.
TEST_F(PrinterChannelTest, ItemThatDoesNotFitStartsANewLine) {
  struct Case {
    std::size_t column;
    std::size_t length;
    bool new_line;
  };
  // The free columns are 80 minus the column: at 75, five characters fit and ten do not; at 70,
  // ten fit and eleven do not. At column 0 no line end comes first however long the item is, as a
  // new line would give it no more room.
  for (const Case& c : {Case{75, 10, true}, Case{75, 5, false}, Case{70, 10, false},
                        Case{70, 11, true}, Case{0, 200, false}, Case{1, 80, true}}) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << ", length " << c.length);
    RecordingPrinter printer;
    PrinterChannel channel(printer);
    channel.UsePrinter();
    channel.PrintItem(Repeat('a', c.column), false);
    printer.received.clear();
    channel.PrintItem(Repeat('b', c.length), false);
    const std::string_view sent = printer.received;
    EXPECT_EQ(sent.starts_with("\r\n"), c.new_line);
    EXPECT_EQ(sent[c.new_line ? 2 : 0], 'b');
  }
}

TEST_F(PrinterChannelTest, ItemOfTenAtColumn75IsMovedToANewLine) {
  channel_.UsePrinter();
  channel_.PrintItem(Repeat('a', 75), false);
  channel_.PrintItem("0123456789", true);
  EXPECT_EQ(printer_.received, Repeat('a', 75) + "\r\n0123456789\r\n");
}

// The 80th character brings the automatic CR LF and column 0; the line end then sends its own
// pair, which leaves an empty line.
TEST_F(PrinterChannelTest, EightyCharactersWithLineEndGiveAnEmptyLine) {
  PrintLine(channel_, {Repeat('x', 80)});
  EXPECT_EQ(printer_.received, Repeat('x', 80) + "\r\n\r\n");
  EXPECT_EQ(channel_.column(), 0);
}

TEST_F(PrinterChannelTest, SeventyNineCharactersWithLineEndGiveOneLine) {
  PrintLine(channel_, {Repeat('x', 79)});
  EXPECT_EQ(printer_.received, Repeat('x', 79) + "\r\n");
}

// From column 0 the item is not moved, only broken: 200 characters are 80, 80 and 40, and the last
// 40 stay as the column.
TEST_F(PrinterChannelTest, LongItemBreaksAfterEveryEightiethCharacter) {
  channel_.UsePrinter();
  channel_.PrintItem(Repeat('x', 200), false);
  EXPECT_EQ(printer_.received,
            Repeat('x', 80) + "\r\n" + Repeat('x', 80) + "\r\n" + Repeat('x', 40));
  EXPECT_EQ(channel_.column(), 40);
}

TEST_F(PrinterChannelTest, ControlCharactersInsideText) {
  struct Case {
    std::string_view text;
    std::string_view sent;
    int column;
  };
  const Case cases[] = {
      {"ab\rcd", "ab\r\ncd", 2},      // a carriage return brings its line feed
      {"ab\ncd", "ab\ncd", 4},        // a line feed goes alone, the column stays
      {"ab\r\ncd", "ab\r\n\ncd", 2},  // only a line end's line feed is merged
      {"abc\b", "abc\b", 2},          // backspace takes one away
      {"\b\ba", "\b\ba", 1},          // but not below 0
      {"a\a\tb", "a\a\tb", 2},        // other controls leave the column
      {"\xff\x80", "\xff\x80", 2},    // bytes above 127 are printable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::string(c.text)));
    RecordingPrinter printer;
    PrinterChannel channel(printer);
    channel.UsePrinter();
    channel.PrintItem(c.text, false);
    EXPECT_EQ(printer.received, c.sent);
    EXPECT_EQ(channel.column(), c.column);
  }
}

// The text's carriage return brings one line feed and the line end sends another CR LF. Only the
// line feed that would follow the line end's own carriage return is dropped, so there are two
// pairs and not a third line feed.
TEST_F(PrinterChannelTest, LineEndRightAfterACarriageReturnInTextSendsOneLineFeedOnly) {
  PrintLine(channel_, {"ab\r"});
  EXPECT_EQ(printer_.received, "ab\r\n\r\n");
}

// 79 characters, less one for the backspace, leave column 78; y makes 79 and z 80, which sets off
// the break.
TEST_F(PrinterChannelTest, BackspaceCountsAgainstTheWidth) {
  channel_.UsePrinter();
  channel_.PrintItem(Repeat('x', 79) + "\b" + "yz", false);
  EXPECT_EQ(printer_.received, Repeat('x', 79) + "\byz\r\n");
  EXPECT_EQ(channel_.column(), 0);
}

TEST(PrinterChannelWidthTest, Width255HasNoLimit) {
  RecordingPrinter printer;
  PrinterChannel channel(printer, 255);
  channel.UsePrinter();
  channel.PrintItem(Repeat('x', 250), false);
  // Taken as an ordinary width, 255 would leave 5 columns for these 30 characters and break the
  // line. The 8-bit column wraps here, 250 + 30 giving 24, but without a limit nothing compares it
  // with the width.
  channel.PrintItem(Repeat('y', 30), true);
  EXPECT_EQ(printer.received, Repeat('x', 250) + Repeat('y', 30) + "\r\n");
}

// The open fails before the channel counts itself open or moves the column, so the next byte tries
// the device again.
TEST_F(PrinterChannelTest, NoPrinterRaises68AtTheFirstCharacterAndTriesAgainNextTime) {
  printer_.open_error = errors::kDeviceUnavailable;
  channel_.UsePrinter();
  EXPECT_EQ(ErrorOf([&] { channel_.PrintItem("R1 = ", false); }), errors::kDeviceUnavailable);
  EXPECT_FALSE(channel_.routing());
  EXPECT_EQ(printer_.received, "");
  EXPECT_EQ(printer_.opens, 1);
  EXPECT_EQ(channel_.column(), 0);

  printer_.open_error = errors::kNoError;
  PrintLine(channel_, {"R1 = ", " 4.7 "});
  EXPECT_EQ(printer_.opens, 2);
  EXPECT_EQ(printer_.received, "R1 =  4.7 \r\n");
}

TEST_F(PrinterChannelTest, EmptyItemWithoutLineEndOpensNothing) {
  channel_.UsePrinter();
  channel_.PrintItem("", false);
  EXPECT_EQ(printer_.opens, 0);
  EXPECT_TRUE(channel_.routing());
}

TEST_F(PrinterChannelTest, CloseSendsNothingAndTheColumnSurvivesIt) {
  channel_.UsePrinter();
  channel_.PrintItem(Repeat('a', 70), false);
  channel_.Close();
  EXPECT_FALSE(printer_.open);
  EXPECT_EQ(printer_.received, Repeat('a', 70));
  EXPECT_EQ(channel_.column(), 70);

  // The next printout opens the printer again and still counts the 70.
  PrintLine(channel_, {"Astavoltrix 0.9 Results"});
  EXPECT_EQ(printer_.opens, 2);
  EXPECT_EQ(printer_.received, Repeat('a', 70) + "\r\nAstavoltrix 0.9 Results\r\n");
}

// A printout the device did not finish: its fault comes back from the
// close, the channel is closed all the same, and the next byte opens the
// device again.
TEST_F(PrinterChannelTest, CloseGivesTheFaultOfAPrintoutTheDeviceDidNotFinish) {
  printer_.close_error = errors::kDeviceIoError;
  PrintLine(channel_, {"R1 = "});
  EXPECT_EQ(channel_.Close(), errors::kDeviceIoError);
  EXPECT_FALSE(printer_.open);
  EXPECT_EQ(channel_.Close(), errors::kNoError);  // nothing open any more
  PrintLine(channel_, {"R1 = "});
  EXPECT_EQ(printer_.opens, 2);
  EXPECT_EQ(printer_.received, "R1 = \r\nR1 = \r\n");
}

TEST_F(PrinterChannelTest, AfterAFaultThePrinterStaysOpen) {
  printer_.fault = errors::kOutOfPaper;
  // Bytes 0 to 2 go through and the '=' fails, so the column stops at 3.
  printer_.fail_from = 3;
  EXPECT_EQ(ErrorOf([&] { PrintLine(channel_, {"R1 = ", " 4.7 "}); }), errors::kOutOfPaper);
  EXPECT_EQ(printer_.received, "R1 ");
  EXPECT_EQ(channel_.column(), 3);
  EXPECT_TRUE(printer_.open);

  // Paper in: the same open printer takes the next printout, which still
  // counts the three characters of the broken line.
  printer_.fault = errors::kNoError;
  // 77 characters just fit beside the 3 and reach 80, hence the automatic break before the line
  // end's own.
  PrintLine(channel_, {Repeat('x', 77)});
  EXPECT_EQ(printer_.opens, 1);
  EXPECT_EQ(printer_.received, "R1 " + Repeat('x', 77) + "\r\n\r\n");
}

TEST_F(PrinterChannelTest, FaultOfTheAutomaticBreakLeavesTheColumnAtTheWidth) {
  printer_.fault = errors::kDeviceFault;
  // Byte 80, counted from 0, is the carriage return of the break. The column was already set to 80
  // and only a break that goes through resets it, so the next non-empty item would find no room
  // and start with a line end.
  printer_.fail_from = 80;
  channel_.UsePrinter();
  EXPECT_EQ(ErrorOf([&] { channel_.PrintItem(Repeat('x', 81), false); }), errors::kDeviceFault);
  EXPECT_EQ(printer_.received, Repeat('x', 80));
  EXPECT_EQ(channel_.column(), 80);
}

// The column after a fault counts the characters that reached the printer
// whole: a carriage return whose line feed failed has not yet ended the line.
int ColumnAfterDelivered(std::string_view delivered) {
  int column = 0;
  for (std::size_t i = 0; i < delivered.size(); ++i) {
    const auto c = static_cast<unsigned char>(delivered[i]);
    if (c >= 32) ++column;
    // For example, the ten characters of the R1 line and a carriage return alone give 10; with the
    // line feed after it, 0.
    if (c == '\r' && i + 1 < delivered.size()) column = 0;
  }
  return column;
}

TEST(PrinterChannelFaultTest, FaultAtEveryByteOfTheReport) {
  for (ErrorCode fault : {errors::kDeviceTimeout, errors::kDeviceFault, errors::kOutOfPaper,
                          errors::kDeviceIoError, errors::kDeviceUnavailable}) {
    // The bound is the report's length, so the fault is met in every round; one position later
    // nothing would fail.
    for (std::size_t at = 0; at < kReportBytes.size(); ++at) {
      SCOPED_TRACE(testing::Message() << "error " << fault << " at byte " << at);
      RecordingPrinter printer;
      printer.fault = fault;
      printer.fail_from = at;
      PrinterChannel channel(printer);
      EXPECT_EQ(ErrorOf([&] { PrintReport(channel); }), fault);
      EXPECT_EQ(printer.received, kReportBytes.substr(0, at));
      EXPECT_EQ(channel.column(), ColumnAfterDelivered(printer.received));
      EXPECT_FALSE(channel.routing());
      EXPECT_TRUE(printer.open);
    }
  }
}

}  // namespace
}  // namespace printer
