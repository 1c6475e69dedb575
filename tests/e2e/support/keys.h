#ifndef ASTAVOLTRIX_TESTS_E2E_SUPPORT_KEYS_H_
#define ASTAVOLTRIX_TESTS_E2E_SUPPORT_KEYS_H_

#include <string>
#include <string_view>

// Keys as xterm sends them in its normal (not application) cursor mode.
// Character arrays, so that keys::kUp + keys::Ctrl('c') is a std::string.
namespace e2e::keys {

inline constexpr char kEnter[] = "\r";
inline constexpr char kTab[] = "\t";
inline constexpr char kBackspace[] = "\x7f";
inline constexpr char kEsc[] = "\x1b";
inline constexpr char kUp[] = "\x1b[A";
inline constexpr char kDown[] = "\x1b[B";
inline constexpr char kRight[] = "\x1b[C";
inline constexpr char kLeft[] = "\x1b[D";
inline constexpr char kHome[] = "\x1b[H";
inline constexpr char kEnd[] = "\x1b[F";
inline constexpr char kInsert[] = "\x1b[2~";
inline constexpr char kDelete[] = "\x1b[3~";
inline constexpr char kPageUp[] = "\x1b[5~";
inline constexpr char kPageDown[] = "\x1b[6~";
inline constexpr char kShiftTab[] = "\x1b[Z";
inline constexpr char kCtrlLeft[] = "\x1b[1;5D";
inline constexpr char kCtrlRight[] = "\x1b[1;5C";
inline constexpr char kCtrlHome[] = "\x1b[1;5H";
inline constexpr char kCtrlEnd[] = "\x1b[1;5F";

// F1 to F12: Function(1) == "\x1bOP", Function(5) == "\x1b[15~".
std::string Function(int number);
// Ctrl with a letter or one of @[\]^_: Ctrl('c') == "\x03".
std::string Ctrl(char key);
// Alt sends Esc before the key: Alt('x') == "\x1bx".
std::string Alt(char key);
// A key in the kitty protocol's CSI form: Kitty(27) == "\x1b[27u" (Esc),
// Kitty(99, 5) == "\x1b[99;5u" (Ctrl+C); modifiers are 1 + shift 1, alt 2,
// ctrl 4.
std::string Kitty(int code, int modifiers = 1);

}  // namespace e2e::keys

#endif  // ASTAVOLTRIX_TESTS_E2E_SUPPORT_KEYS_H_
