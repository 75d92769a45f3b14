#pragma once

#include "base/string.h"

namespace marrowkit {

// What a defect of the core itself throws (a generator's template used with
// the wrong arguments, a failed result read): the bridge turns it into an
// internal error of marrowkit, never into a crash of the compiler.
struct Defect {
  String what;
};

}  // namespace marrowkit
