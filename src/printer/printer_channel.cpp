#include "printer/printer_channel.h"

#include "errors/raise_error.h"
#include "printer/control_codes.h"

namespace printer {
namespace {

using control::kBackspace;
using control::kCarriageReturn;
using control::kFirstPrintable;
using control::kLineFeed;

// A width of 255 means the line has no limit: no fit rule, no automatic break.
constexpr std::uint8_t kNoLimit = 255;

std::uint8_t ColumnAfter(std::uint8_t column, std::uint8_t c) {
  if (c >= kFirstPrintable) return static_cast<std::uint8_t>(column + 1);
  if (c == kCarriageReturn) return 0;
  if (c == kBackspace && column > 0) return static_cast<std::uint8_t>(column - 1);
  return column;
}

}  // namespace

void PrinterChannel::PrintItem(std::string_view item, bool line_end) {
  if (width_ != kNoLimit && column_ != 0 && item.size() > std::size_t{width_} - column_) {
    SendLineEnd();
  }
  for (char c : item) SendCharacter(static_cast<std::uint8_t>(c));
  if (line_end) {
    SendLineEnd();
    routing_ = false;
  }
}

errors::ErrorCode PrinterChannel::Close() {
  open_ = false;
  return device_->Close();
}

void PrinterChannel::SendCharacter(std::uint8_t c, bool line_feed_of_line_end) {
  if (!open_) {
    if (const errors::ErrorCode error = device_->Open(); error != errors::kNoError) Fail(error);
    open_ = true;
  }
  const std::uint8_t new_column = ColumnAfter(column_, c);

  // A carriage return takes its line feed with it, so the line feed that
  // follows it in a line end would be a second one.
  const bool skip = line_feed_of_line_end && after_carriage_return_;
  after_carriage_return_ = false;
  if (!skip) WriteOrFail(c);
  if (c == kCarriageReturn) {
    WriteOrFail(kLineFeed);
    after_carriage_return_ = true;
  }

  column_ = new_column;
  if (c >= kFirstPrintable && width_ != kNoLimit && column_ >= width_) {
    SendCharacter(kCarriageReturn);
    column_ = 0;
  }
}

void PrinterChannel::SendLineEnd() {
  SendCharacter(kCarriageReturn);
  SendCharacter(kLineFeed, /*line_feed_of_line_end=*/true);
}

void PrinterChannel::WriteOrFail(std::uint8_t byte) {
  // The column is updated only after every write of a character succeeded,
  // so a fault leaves it counting what reached the paper.
  if (const errors::ErrorCode error = device_->Write(byte); error != errors::kNoError) Fail(error);
}

void PrinterChannel::Fail(errors::ErrorCode error) {
  // The fault ends the print statement, and the line end that would have
  // ended the routing never comes.
  routing_ = false;
  errors::RaiseError(error);
}

}  // namespace printer
