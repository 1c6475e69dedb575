#ifndef ASTAVOLTRIX_ERRORS_STATEMENT_H_
#define ASTAVOLTRIX_ERRORS_STATEMENT_H_

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

namespace errors {

// Where in the calculator a statement stands: a module number (from its file)
// and its line, shown as "MMMM:LLLL" in upper-case hexadecimal.
struct Statement {
  std::uint16_t module = 0;
  std::uint16_t line = 0;
  friend bool operator==(const Statement&, const Statement&) = default;
};

// The statement at a place in the source: the module number is a stable
// 16-bit hash of the file's base name.
Statement StatementAt(const std::source_location& where);
// The same for a line of a source file given by its path.
Statement StatementAt(std::string_view file, unsigned line);
// StatementText({0x6EC, 0x2A}) == "06EC:002A"
std::string StatementText(Statement statement);

}  // namespace errors

#endif  // ASTAVOLTRIX_ERRORS_STATEMENT_H_
