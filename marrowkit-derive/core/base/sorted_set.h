#pragma once

#include <cstddef>
#include <initializer_list>
#include "base/utility.h"
#include "base/vec.h"

namespace marrowkit {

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
  // steps: runs of one, two, four, ... items merged pairwise, equivalent ones
  // kept in the order they came, and then the first of each kept.
  explicit SortedSet(Vec<T> items) {
    const size_t n = items.size();
    Vec<T> merged;
    for (size_t width = 1; width < n; width *= 2) {
      merged.clear();
      merged.reserve(n);
      for (size_t start = 0; start < n; start += 2 * width) {
        const size_t middle = start + width < n ? start + width : n;
        const size_t end = middle + width < n ? middle + width : n;
        size_t left = start;
        size_t right = middle;
        while (left < middle && right < end) {
          merged.push_back(marrowkit::move(items[items[right] < items[left] ? right++ : left++]));
        }
        while (left < middle) merged.push_back(marrowkit::move(items[left++]));
        while (right < end) merged.push_back(marrowkit::move(items[right++]));
      }
      items.swap(merged);
    }
    for (T& item : items) {
      if (items_.empty() || items_.back() < item) items_.push_back(marrowkit::move(item));
    }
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
