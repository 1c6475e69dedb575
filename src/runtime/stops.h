#ifndef ASTAVOLTRIX_RUNTIME_STOPS_H_
#define ASTAVOLTRIX_RUNTIME_STOPS_H_

#include "errors/error_code.h"
#include "errors/program_end.h"

namespace runtime {

// The ways the program ends. Each throws errors::ProgramEnd.

// The normal end: closes the printer channel, releases the console, ends with
// exit status 0. Writes nothing and waits for no key.
[[noreturn]] void EndProgram();

// The break key at a prompt: "*Break*" at the cursor, the key prompt, the end.
[[noreturn]] void StopOnBreak();

// The stop after an error no handler takes: the error report, the key prompt
// (only when standard input and output are both the terminal), the end.
[[noreturn]] void StopOnError(errors::ErrorCode code);

}  // namespace runtime

#endif  // ASTAVOLTRIX_RUNTIME_STOPS_H_
