#include "base/vec.h"

#include <cstring>
#include <new>

namespace marrowkit {

void* grow_trivial_buffer(void* data, size_t used, size_t capacity) {
  void* grown = ::operator new(capacity);
  if (used != 0) std::memcpy(grown, data, used);
  ::operator delete(data);
  return grown;
}

}  // namespace marrowkit
