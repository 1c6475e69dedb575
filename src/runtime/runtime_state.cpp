/*
 * Gives the live console state as a RuntimeState, throwing std::bad_cast for another type.
 */
#include "runtime/runtime_state.h"

namespace runtime {

RuntimeState& TheRuntime() { return dynamic_cast<RuntimeState&>(console::TheConsole()); }

}  // namespace runtime
