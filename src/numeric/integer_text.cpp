#include "numeric/integer_text.h"

#include <cstdint>
#include <string>

namespace numeric {

std::string IntegerText(std::int64_t value) {
  std::string text(1, value < 0 ? '-' : ' ');
  // In unsigned arithmetic, so that the most negative value has a magnitude.
  const std::uint64_t magnitude =
      value < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(value)
                : static_cast<std::uint64_t>(value);
  text += std::to_string(magnitude);
  text += ' ';
  return text;
}

}  // namespace numeric
