#include "runtime/stops.h"

#include <string>

#include "console/console.h"
#include "runtime/error_trap.h"

namespace runtime {

using errors::ErrorCode;

namespace {

constexpr std::string_view kModuleName = "ASTAVOL1";
// Long enough that a key already on its way does not answer the prompt.
constexpr int kKeyPromptPauseMs = 250;

bool HasFullReport(ErrorCode code) {
  return errors::IsOrdinary(code) || code == errors::kStringSpaceCorrupt ||
         code == errors::kOutOfStackSpace;
}

void WriteErrorReport(ErrorCode code) {
  const ErrorState& error = TheErrorState();
  console::WriteRawLineEnd();
  console::WriteRaw(errors::ErrorMessage(code));
  if (HasFullReport(code)) {
    // The module has no line numbers, so the line part is always the same.
    console::WriteRaw(" in ");
    console::WriteRaw("line ");
    console::WriteRaw("No line number in ");
    console::WriteRaw("module ");
    console::WriteRaw(kModuleName);
    console::WriteRaw(" at address ");
    console::WriteRaw(errors::StatementText(error.location));
  }
  console::WriteRawLineEnd();
}

void KeyPrompt() {
  if (!console::Interactive()) return;
  console::WriteRawLineEnd();
  console::WriteRaw("Hit any key to return to system");
  console::Flush();
  console::Pause(kKeyPromptPauseMs);
  console::DiscardKeys();
  try {
    console::TakeKey();
  } catch (const errors::RuntimeError&) {
    // The terminal went away while we waited: nothing left to answer.
  }
  console::WriteRawLineEnd();
}

[[noreturn]] void Stop(int exit_status, bool key_prompt) {
  TheErrorState().handling = true;
  CloseFiles();
  if (key_prompt) KeyPrompt();
  console::ReleaseConsole();
  throw errors::ProgramEnd{exit_status};
}

}  // namespace

void EndProgram() {
  RecordError(errors::kNoError);
  TheErrorState().handling = true;
  CloseFiles();
  console::ReleaseConsole();
  throw errors::ProgramEnd{errors::kExitNormal};
}

void StopOnBreak() {
  console::DiscardKeys();
  console::WriteRaw("*Break*");
  RecordError(errors::kBreak);
  Stop(errors::kExitBreak, true);
}

void StopOnError(ErrorCode code) {
  if (TheErrorState().current != code) RecordError(code);
  WriteErrorReport(code);
  Stop(errors::kExitError, HasFullReport(code));
}

}  // namespace runtime
