#include "errors/statement.h"

#include <cstdio>
#include <string_view>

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
  return Statement{ModuleNumber(where.file_name()), static_cast<std::uint16_t>(where.line())};
}

std::string StatementText(Statement statement) {
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", statement.module, statement.line);
  return text;
}

}  // namespace errors
