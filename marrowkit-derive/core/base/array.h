#pragma once

#include <cstddef>

namespace marrowkit {

// A fixed-size array as a value, for constant tables: the part of
// `std::array` the core uses.
template <class T, size_t N>
struct Array {
  T items[N];

  static constexpr size_t size() { return N; }
  constexpr T* data() { return items; }
  constexpr const T* data() const { return items; }
  constexpr T* begin() { return items; }
  constexpr T* end() { return items + N; }
  constexpr const T* begin() const { return items; }
  constexpr const T* end() const { return items + N; }
  constexpr T& operator[](size_t i) { return items[i]; }
  constexpr const T& operator[](size_t i) const { return items[i]; }
};

template <class T, class... Rest>
Array(T, Rest...) -> Array<T, 1 + sizeof...(Rest)>;

}  // namespace marrowkit
