#include "errors/program_end.h"

#include <chrono>
#include <string>
#include <thread>

#include "console/console.h"
#include "errors/error_trap.h"
#include "printer/printer_channel.h"

namespace errors {
namespace {

constexpr std::string_view kModuleName = "ASTAVOL1";
// Long enough that a key already on its way does not answer the prompt.
constexpr auto kKeyPromptPause = std::chrono::milliseconds(250);

bool HasFullReport(ErrorCode code) {
  return IsOrdinary(code) || code == kStringSpaceCorrupt || code == kOutOfStackSpace;
}

void WriteErrorReport(ErrorCode code) {
  const ErrorState& error = TheErrorState();
  console::WriteRawLineEnd();
  console::WriteRaw(ErrorMessage(code));
  if (HasFullReport(code)) {
    // The module has no line numbers, so the line part is always the same.
    console::WriteRaw(" in ");
    console::WriteRaw("line ");
    console::WriteRaw("No line number in ");
    console::WriteRaw("module ");
    console::WriteRaw(kModuleName);
    console::WriteRaw(" at address ");
    console::WriteRaw(StatementText(error.location));
  }
  console::WriteRawLineEnd();
}

void KeyPrompt() {
  console::ConsoleBackend* backend = console::TheBackend();
  if (backend == nullptr || !backend->interactive()) return;
  console::WriteRawLineEnd();
  console::WriteRaw("Hit any key to return to system");
  console::Flush();
  std::this_thread::sleep_for(kKeyPromptPause);
  console::Keyboard& keyboard = console::TheKeyboard();
  keyboard.DiscardKeys();
  try {
    keyboard.TakeKey();
  } catch (const RuntimeError&) {
    // The terminal went away while we waited: nothing left to answer.
  }
  console::WriteRawLineEnd();
}

[[noreturn]] void Stop(int exit_status, bool key_prompt) {
  SetHandling();
  printer::ThePrinterChannel().Close();
  if (key_prompt) KeyPrompt();
  console::ReleaseConsole();
  throw ProgramEnd{exit_status};
}

}  // namespace

void EndProgram() {
  RecordError(kNoError);
  SetHandling();
  printer::ThePrinterChannel().Close();
  console::ReleaseConsole();
  throw ProgramEnd{kExitNormal};
}

void StopOnBreak() {
  console::TheKeyboard().DiscardKeys();
  console::WriteRaw("*Break*");
  RecordError(kBreak);
  Stop(kExitBreak, true);
}

void StopOnError(ErrorCode code) {
  if (TheErrorState().current != code) RecordError(code);
  WriteErrorReport(code);
  Stop(kExitError, HasFullReport(code));
}

}  // namespace errors
