#include "base/defect.h"

// std::exception comes complete with <new>, as the base of std::bad_alloc;
// <exception> itself would cost this file's unit a quarter of its build.
#include <new>
#include "base/utility.h"

namespace marrowkit {

void raise_defect(String what) { throw Defect{marrowkit::move(what)}; }

bool catch_defects(void (*body)(void*), void* context, String& failure) noexcept {
  try {
    body(context);
    return true;
  } catch (Defect& defect) {
    failure = marrowkit::move(defect.what);
  } catch (const std::exception& e) {
    failure = String(e.what());
  } catch (...) {
    failure = String("an unknown exception");
  }
  return false;
}

}  // namespace marrowkit
