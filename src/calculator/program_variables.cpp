#include "calculator/program_variables.h"

#include <cstdlib>

namespace calculator {
namespace {

ProgramVariables* in_use = nullptr;

}  // namespace

ScopedVariables::ScopedVariables(ProgramVariables& variables)
    : variables_(variables), outer_(in_use) {
  in_use = &variables;
}

ScopedVariables::~ScopedVariables() {
  // Scopes end in the order opposite to their start.
  if (in_use != &variables_) std::abort();
  in_use = outer_;
}

ProgramVariables& Variables() {
  if (in_use == nullptr) std::abort();  // a program without its state is a fault of the program
  return *in_use;
}

}  // namespace calculator
