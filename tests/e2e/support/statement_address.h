#ifndef ASTAVOLTRIX_TESTS_E2E_SUPPORT_STATEMENT_ADDRESS_H_
#define ASTAVOLTRIX_TESTS_E2E_SUPPORT_STATEMENT_ADDRESS_H_

#include <string>
#include <string_view>

namespace e2e {

// The address an error report gives for the calculator statement on the one
// line of calculator_main.cpp that holds `marker` (for example
// `InputNumber("C1 = ")`), made the way the program makes it from the
// statement's place in its source. So the tests name statements, and a line
// added to the calculator moves the address they expect with it. Fails the
// test, and gives "", unless exactly one line holds the marker.
std::string StatementAddress(std::string_view marker);

}  // namespace e2e

#endif  // ASTAVOLTRIX_TESTS_E2E_SUPPORT_STATEMENT_ADDRESS_H_
