#pragma once

#include "base/string.h"

namespace marrowkit {

// What a defect of the core itself throws (a generator's template used with
// the wrong arguments, a failed result read): the bridge turns it into an
// internal error of marrowkit, never into a crash of the compiler.
struct Defect {
  String what;
};

// Throws `what` as a Defect. `defect.cpp` is the one file of the core that
// throws and the one that catches: the crate's build compiles the rest of
// the core without exception support (its cleanup paths take a tenth of the
// build), and the exception passes through that code on its unwind tables,
// skipping its destructors, to `catch_defects`. A defect thus leaks the
// expansion's memory, and only a defect does.
[[noreturn]] void raise_defect(String what);

// Runs `body(context)`. A defect raised inside it, or any exception (the
// allocator's, say), ends it there: `failure` then holds what went wrong,
// and the result is false.
bool catch_defects(void (*body)(void*), void* context, String& failure) noexcept;

}  // namespace marrowkit
