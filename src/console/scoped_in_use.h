#ifndef ASTAVOLTRIX_CONSOLE_SCOPED_IN_USE_H_
#define ASTAVOLTRIX_CONSOLE_SCOPED_IN_USE_H_

#include <cstdlib>

namespace console {

// Puts one part of the program's state in use while the scope lives: the
// operations of a layer are free functions that the calculator calls with its
// statement as their only extra argument, so they find their part here. The
// part in use before (none, but in a test that nests one) is in use again
// after. Each layer names its own: console::ScopedConsole,
// runtime::ScopedErrorState, calculator::ScopedVariables.
template <typename Part>
class ScopedInUse {
 public:
  explicit ScopedInUse(Part& part) : part_(part), outer_(in_use_) { in_use_ = &part; }
  ~ScopedInUse() {
    // Scopes end in the order opposite to their start; anything else would
    // leave a part in use that is gone.
    if (in_use_ != &part_) std::abort();
    in_use_ = outer_;
  }
  ScopedInUse(const ScopedInUse&) = delete;
  ScopedInUse& operator=(const ScopedInUse&) = delete;

  // The part in use; there must be one: a program without its state is a
  // fault of the program.
  static Part& Current() {
    if (in_use_ == nullptr) std::abort();
    return *in_use_;
  }

 private:
  static inline Part* in_use_ = nullptr;
  Part& part_;
  Part* outer_;
};

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_SCOPED_IN_USE_H_
