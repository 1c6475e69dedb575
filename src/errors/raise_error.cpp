#include "errors/raise_error.h"

#include <cfenv>

#include "errors/error_trap.h"
#include "printer/printer_channel.h"

namespace errors {

void RaiseError(ErrorCode code) {
  RecordError(code);
  printer::ThePrinterChannel().EndRouting();
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
  throw RuntimeError{code};
}

}  // namespace errors
