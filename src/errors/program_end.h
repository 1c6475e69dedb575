#ifndef ASTAVOLTRIX_ERRORS_PROGRAM_END_H_
#define ASTAVOLTRIX_ERRORS_PROGRAM_END_H_

#include "errors/error_code.h"

namespace errors {

// Thrown to leave the program: the entry catches it, so that every destructor
// runs and the terminal is restored by the objects that changed it.
// A fatal signal taken with the terminal restored sets signal: the entry
// then ends the process by it.
struct ProgramEnd {
  int exit_status;
  int signal = 0;
};

inline constexpr int kExitNormal = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitBreak = 130;

// The normal end: closes the printer channel, releases the console, ends with
// exit status 0. Writes nothing and waits for no key.
[[noreturn]] void EndProgram();

// The break key at a prompt: "*Break*" at the cursor, the key prompt, the end.
[[noreturn]] void StopOnBreak();

// The stop after an error no handler takes: the error report, the key prompt
// (only when standard input and output are both the terminal), the end.
[[noreturn]] void StopOnError(ErrorCode code);

}  // namespace errors

#endif  // ASTAVOLTRIX_ERRORS_PROGRAM_END_H_
