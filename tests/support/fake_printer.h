#ifndef ASTAVOLTRIX_TESTS_SUPPORT_FAKE_PRINTER_H_
#define ASTAVOLTRIX_TESTS_SUPPORT_FAKE_PRINTER_H_

// A printer device for tests: it keeps what it was given and fails as told.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "errors/error_code.h"
#include "printer/printer_device.h"

namespace testing_support {

// Opening fails with open_error; from write number fail_from on (counting
// from 0) every write fails with fault; closing it open gives close_error.
class FakePrinter : public printer::PrinterDevice {
 public:
  errors::ErrorCode Open() override {
    ++opens;
    if (open_error != errors::kNoError) return open_error;
    open = true;
    return errors::kNoError;
  }
  errors::ErrorCode Write(std::uint8_t byte) override {
    EXPECT_TRUE(open) << "write to a closed printer";
    if (fault != errors::kNoError && writes >= fail_from) return fault;
    ++writes;
    received.push_back(static_cast<char>(byte));
    return errors::kNoError;
  }
  errors::ErrorCode Close() override {
    const bool was_open = std::exchange(open, false);
    ++closes;
    return was_open ? close_error : errors::kNoError;
  }
  printer::TextEncoding encoding() const override { return takes; }

  std::string received;
  bool open = false;
  int opens = 0;
  int closes = 0;
  printer::TextEncoding takes = printer::TextEncoding::kCodePage437;
  std::size_t writes = 0;
  errors::ErrorCode open_error = errors::kNoError;
  errors::ErrorCode fault = errors::kNoError;
  std::size_t fail_from = 0;
  // What closing an open printer gives: a job the printer did not finish.
  errors::ErrorCode close_error = errors::kNoError;
};

}  // namespace testing_support

#endif  // ASTAVOLTRIX_TESTS_SUPPORT_FAKE_PRINTER_H_
