/*
 * Gathers a printout's bytes and hands them over in one piece; Write opens a closed device itself,
 * and Close sends nothing when nothing was written.
 */
#include "web/page_printer.h"

namespace web {

errors::ErrorCode PagePrinter::Open() {
  open_ = true;
  text_.clear();
  return errors::kNoError;
}

errors::ErrorCode PagePrinter::Write(std::uint8_t byte) {
  if (!open_) Open();
  text_.push_back(static_cast<char>(byte));
  return errors::kNoError;
}

errors::ErrorCode PagePrinter::Close() {
  if (!open_) return errors::kNoError;
  open_ = false;
  if (!text_.empty()) PrintOnPage(kind_, text_);
  text_.clear();
  return errors::kNoError;
}

}  // namespace web
