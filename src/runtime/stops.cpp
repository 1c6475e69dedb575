#include <string>

#include "runtime/runtime.h"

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

}  // namespace

void Runtime::WriteErrorReport(ErrorCode code) {
  console_.WriteRawLineEnd();
  console_.WriteRaw(errors::ErrorMessage(code));
  if (HasFullReport(code)) {
    // The module has no line numbers, so the line part is always the same.
    console_.WriteRaw(" in ");
    console_.WriteRaw("line ");
    console_.WriteRaw("No line number in ");
    console_.WriteRaw("module ");
    console_.WriteRaw(kModuleName);
    console_.WriteRaw(" at address ");
    console_.WriteRaw(errors::StatementText(error_state_.location));
  }
  console_.WriteRawLineEnd();
}

void Runtime::KeyPrompt() {
  if (!console_.Interactive()) return;
  console_.WriteRawLineEnd();
  console_.WriteRaw("Hit any key to return to system");
  console_.Flush();
  console_.Pause(kKeyPromptPauseMs);
  console_.DiscardKeys();
  try {
    console_.TakeKey();
  } catch (const errors::RuntimeError&) {
    // The terminal went away while we waited: nothing left to answer.
  }
  console_.WriteRawLineEnd();
}

void Runtime::Stop(int exit_status, bool key_prompt) {
  error_state_.handling = true;
  CloseFiles();
  if (key_prompt) KeyPrompt();
  console_.ReleaseConsole();
  throw errors::ProgramEnd{exit_status};
}

void Runtime::EndProgram() {
  RecordError(errors::kNoError);
  error_state_.handling = true;
  CloseFiles();
  console_.ReleaseConsole();
  throw errors::ProgramEnd{errors::kExitNormal};
}

void Runtime::StopOnBreak() {
  console_.DiscardKeys();
  console_.WriteRaw("*Break*");
  RecordError(errors::kBreak);
  Stop(errors::kExitBreak, true);
}

void Runtime::StopOnError(ErrorCode code) {
  if (error_state_.current != code) RecordError(code);
  WriteErrorReport(code);
  Stop(errors::kExitError, HasFullReport(code));
}

}  // namespace runtime
