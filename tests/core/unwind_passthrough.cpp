// Built without exception support, as the crate builds every unit of the
// core but the one file that throws and catches.
#include "unwind_passthrough.h"

namespace marrowkit::testing {
namespace {

struct Guard {
  int* live;
  ~Guard() { --*live; }
};

}  // namespace

void call_without_exception_support(void (*inner)(void*), void* arg) {
  int live = 1;
  const Guard guard{&live};
  inner(arg);
}

}  // namespace marrowkit::testing
