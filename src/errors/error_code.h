#ifndef ASTAVOLTRIX_ERRORS_ERROR_CODE_H_
#define ASTAVOLTRIX_ERRORS_ERROR_CODE_H_

#include <cstdint>
#include <string_view>

namespace errors {

// 1 to 255 are the ordinary errors, which the error trap can take; numbers
// above 255 are the layer's own fatal conditions and the break stop.
using ErrorCode = std::uint16_t;

inline constexpr ErrorCode kNoError = 0;
inline constexpr ErrorCode kIllegalFunctionCall = 5;
inline constexpr ErrorCode kOverflow = 6;
inline constexpr ErrorCode kOutOfMemory = 7;
inline constexpr ErrorCode kDivisionByZero = 11;
inline constexpr ErrorCode kTypeMismatch = 13;
inline constexpr ErrorCode kOutOfStringSpace = 14;
inline constexpr ErrorCode kResumeWithoutError = 20;
inline constexpr ErrorCode kDeviceTimeout = 24;
inline constexpr ErrorCode kDeviceFault = 25;
inline constexpr ErrorCode kOutOfPaper = 27;
inline constexpr ErrorCode kDeviceIoError = 57;
inline constexpr ErrorCode kInputPastEndOfFile = 62;
inline constexpr ErrorCode kDeviceUnavailable = 68;
inline constexpr ErrorCode kUnprintableError = 255;

// Fatal conditions: never taken by a handler.
inline constexpr ErrorCode kStringSpaceCorrupt = 256;
inline constexpr ErrorCode kOutOfStackSpace = 257;
inline constexpr ErrorCode kRuntimeInitialization = 258;
inline constexpr ErrorCode kOutOfMemoryAtStart = 259;
inline constexpr ErrorCode kBreak = 300;

inline constexpr bool IsOrdinary(ErrorCode code) { return code >= 1 && code <= 255; }

// The fixed English text of an error: ErrorMessage(6) == "Overflow",
// ErrorMessage(8) == "Unprintable error".
std::string_view ErrorMessage(ErrorCode code);

}  // namespace errors

#endif  // ASTAVOLTRIX_ERRORS_ERROR_CODE_H_
