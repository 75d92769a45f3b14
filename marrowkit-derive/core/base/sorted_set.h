#pragma once

#include <cstddef>
#include <initializer_list>
#include "base/utility.h"
#include "base/vec.h"

namespace marrowkit {

// Sorts `count` trivially copyable elements of `size` bytes at `items` by
// `less`, equivalent ones in the order they came: runs of one, two, four, ...
// elements merged pairwise.
void sort_stably(void* items, size_t count, size_t size, bool (*less)(const void*, const void*));

// A set as a sorted vector, for the sets of one declaration: its type
// parameters, the members of one field list, the names of one attribute's
// arguments. Elements are ordered by `<`, and of two equivalent ones the
// first stays; `find` takes any key that compares with them both ways, in a
// binary search. The standard tree sets would cost each translation unit of
// the core a header and a family of instances per element type.
template <class T>
class SortedSet {
 public:
  using const_iterator = typename Vec<T>::const_iterator;

  SortedSet() = default;
  SortedSet(std::initializer_list<T> items) {
    for (const T& item : items) insert(item);
  }
  // The set of `items`, however many and in whatever order, in n log n
  // steps; of equivalent ones the first is kept. Their elements are sorted
  // as bytes by one function for every element type, so they must be
  // trivially copyable.
  explicit SortedSet(Vec<T> items) requires(__is_trivially_copyable(T)) {
    sort_stably(items.data(), items.size(), sizeof(T), &less_bytes);
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      if (kept == 0 || items[kept - 1] < items[i]) items[kept++] = items[i];
    }
    while (items.size() > kept) items.pop_back();
    items_ = marrowkit::move(items);
  }

  // Adds `item` unless an equivalent element is there; whether it was added.
  // The elements after it shift, so a set built of many elements in no
  // particular order is better built at once.
  bool insert(T item) {
    const size_t at = lower_bound(item);
    if (at < items_.size() && !(item < items_[at])) return false;
    items_.insert_at(at, marrowkit::move(item));
    return true;
  }

  // The element equivalent to `key`, or null.
  template <class K>
  const T* find(const K& key) const {
    const size_t at = lower_bound(key);
    return at < items_.size() && !(key < items_[at]) ? &items_[at] : nullptr;
  }
  template <class K>
  bool contains(const K& key) const {
    return find(key) != nullptr;
  }

  bool empty() const { return items_.empty(); }
  size_t size() const { return items_.size(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

 private:
  // The order for sort_stably: a function rather than a lambda, whose
  // conversion to a pointer unoptimised builds compile as two more.
  static bool less_bytes(const void* a, const void* b) {
    return *static_cast<const T*>(a) < *static_cast<const T*>(b);
  }
  // The first position whose element is not less than `key`.
  template <class K>
  size_t lower_bound(const K& key) const {
    size_t low = 0;
    size_t high = items_.size();
    while (low < high) {
      const size_t middle = low + (high - low) / 2;
      if (items_[middle] < key) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return low;
  }

  Vec<T> items_;
};

}  // namespace marrowkit
