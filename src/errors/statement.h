#ifndef ASTAVOLTRIX_ERRORS_STATEMENT_H_
#define ASTAVOLTRIX_ERRORS_STATEMENT_H_

#include <cstdint>
#include <source_location>
#include <string>

namespace errors {

// Where in the calculator a statement stands: a module number (from its file)
// and its line, shown as "MMMM:LLLL" in upper-case hexadecimal.
struct Statement {
  std::uint16_t module = 0;
  std::uint16_t line = 0;
  friend bool operator==(const Statement&, const Statement&) = default;
};

// Every console operation the calculator calls notes its statement here.
void NoteStatement(const std::source_location& where);
Statement CurrentStatement();
std::string StatementText(Statement statement);

}  // namespace errors

#endif  // ASTAVOLTRIX_ERRORS_STATEMENT_H_
