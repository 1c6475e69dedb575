#ifndef ASTAVOLTRIX_CONSOLE_END_REQUESTS_H_
#define ASTAVOLTRIX_CONSOLE_END_REQUESTS_H_

namespace console {

// The two ways the console asks for the end of the program. Neither is a
// run-time error: the trap never takes them. They unwind to the level of the
// main procedure like one, where the program's runtime ends it as asked.

// Redirected input has ended where the program waits for a key: the normal
// end, as after the farewell.
struct InputEnded {};

// Ctrl+C or Ctrl+Break in the line editor: the break stop.
struct BreakPressed {};

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_END_REQUESTS_H_
