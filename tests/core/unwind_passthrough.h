#pragma once

namespace marrowkit::testing {

// Calls `inner(arg)` from a frame built without exception support (see
// CMakeLists.txt), with a live object whose destructor that frame would run.
void call_without_exception_support(void (*inner)(void*), void* arg);

}  // namespace marrowkit::testing
