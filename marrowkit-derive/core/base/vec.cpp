/*
 * Grows raw buffers for arrays whose elements can be relocated by copying their bytes.
 */
#include "base/vec.h"

#include <new>

#include "base/bytes.h"

namespace marrowkit {

void* grow_trivial_buffer(void* data, size_t used, size_t capacity) {
  void* grown = ::operator new(capacity);
  if (used != 0) MARROWKIT_MEMCPY(grown, data, used);
  ::operator delete(data);
  return grown;
}

void* grow_full_trivial_buffer(void* data, size_t size, size_t& capacity, size_t element_size) {
  // The caller's capacity is updated in elements; the sizes passed on are bytes.
  capacity = doubled_capacity(capacity);
  return grow_trivial_buffer(data, size * element_size, capacity * element_size);
}

}  // namespace marrowkit
