#include "base/sorted_set.h"

#include <new>

#include "base/bytes.h"

namespace marrowkit {
namespace {

// Merges the sorted runs [left, middle) and [middle, end) of `from` into the
// same bytes of `to`, taking from the first run while it is not greater.
void merge(const char* from, char* to, size_t left, size_t middle, size_t end, size_t size,
           bool (*less)(const void*, const void*)) {
  size_t right = middle;
  while (left < middle && right < end) {
    size_t& taken = less(from + right, from + left) ? right : left;
    MARROWKIT_MEMCPY(to, from + taken, size);
    taken += size;
    to += size;
  }
  // What is left of either run is already in order.
  MARROWKIT_MEMCPY(to, from + left, middle - left);
  MARROWKIT_MEMCPY(to + (middle - left), from + right, end - right);
}

}  // namespace

void sort_stably(void* items, size_t count, size_t size, bool (*less)(const void*, const void*)) {
  if (count < 2) return;
  // Offsets are in bytes, runs a whole number of elements long.
  const size_t total = count * size;
  char* from = static_cast<char*>(items);
  char* const buffer = static_cast<char*>(::operator new(total));
  char* to = buffer;
  for (size_t run = size; run < total; run *= 2) {
    for (size_t start = 0; start < total; start += 2 * run) {
      const size_t middle = start + run < total ? start + run : total;
      merge(from, to + start, start, middle, middle + run < total ? middle + run : total, size, less);
    }
    char* const merged = to;
    to = from;
    from = merged;
  }
  if (from != items) MARROWKIT_MEMCPY(items, from, total);
  ::operator delete(static_cast<void*>(buffer));
}

}  // namespace marrowkit
