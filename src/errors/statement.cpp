#include "errors/statement.h"

#include <cstdio>

namespace errors {
namespace {

// A stable number for a source file: FNV-1a of its base name, folded to 16 bits.
std::uint16_t ModuleNumber(std::string_view path) {
  const auto slash = path.find_last_of('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;
  for (char c : path) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

Statement StatementAt(const std::source_location& where) {
  return StatementAt(where.file_name(), where.line());
}

Statement StatementAt(std::string_view file, unsigned line) {
  return Statement{ModuleNumber(file), static_cast<std::uint16_t>(line)};
}

std::string StatementText(Statement statement) {
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", statement.module, statement.line);
  return text;
}

}  // namespace errors
