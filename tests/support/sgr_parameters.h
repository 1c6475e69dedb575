#ifndef ASTAVOLTRIX_TESTS_SUPPORT_SGR_PARAMETERS_H_
#define ASTAVOLTRIX_TESTS_SUPPORT_SGR_PARAMETERS_H_

#include <cstddef>
#include <string_view>
#include <vector>

namespace test_support {

// The parameters of every SGR sequence (CSI ... m) in bytes, in order; an
// empty parameter counts as 0: SgrParameters("\x1b[1;33mA\x1b[m") == {1, 33, 0}.
inline std::vector<int> SgrParameters(std::string_view bytes) {
  std::vector<int> found;
  for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
       at = bytes.find("\x1b[", at + 2)) {
    const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end == std::string_view::npos || bytes[end] != 'm') continue;
    int value = 0;
    for (char c : bytes.substr(at + 2, end - at - 2)) {
      if (c == ';') {
        found.push_back(value);
        value = 0;
      } else {
        value = value * 10 + (c - '0');
      }
    }
    found.push_back(value);
  }
  return found;
}

}  // namespace test_support

#endif  // ASTAVOLTRIX_TESTS_SUPPORT_SGR_PARAMETERS_H_
