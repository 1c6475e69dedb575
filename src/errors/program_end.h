#ifndef ASTAVOLTRIX_ERRORS_PROGRAM_END_H_
#define ASTAVOLTRIX_ERRORS_PROGRAM_END_H_

namespace errors {

// Thrown to leave the program: the entry catches it outside the scope that
// owns the program's state, so that every destructor has run (the printer
// closed, the terminal given back) before the process ends. A fatal signal
// taken by the terminal side ends with 128 + the signal and names it, so that
// the entry can die by that signal in turn.
struct ProgramEnd {
  int exit_status;
  int signal = 0;
};

inline constexpr int kExitNormal = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitBreak = 130;

}  // namespace errors

#endif  // ASTAVOLTRIX_ERRORS_PROGRAM_END_H_
