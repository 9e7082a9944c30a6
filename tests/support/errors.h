#pragma once
// The run-time error a call raises, as the number tests compare with the
// numbers the errors are documented with.

#include <utility>

#include "common/error.h"

namespace testsupport {

// The number of the common::RuntimeError that `f` raises; 0 when it returns.
template <class F>
int errorOf(F&& f) {
  try {
    std::forward<F>(f)();
  } catch (const common::RuntimeError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace testsupport
