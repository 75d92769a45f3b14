#pragma once

#include <cstddef>
#include <new>

#include "base/compiler.h"

// The few pieces of <utility> and <type_traits> the core uses, written out:
// those headers cost every translation unit more than all of this.

namespace marrowkit {

template <class T>
struct RemoveReference {
  using Type = T;
};
template <class T>
struct RemoveReference<T&> {
  using Type = T;
};
template <class T>
struct RemoveReference<T&&> {
  using Type = T;
};

// `T` itself, in a context that does not deduce it.
template <class T>
struct TypeIdentity {
  using Type = T;
};

template <class T>
MARROWKIT_ALWAYS_INLINE constexpr typename RemoveReference<T>::Type&& move(T&& value) noexcept {
  return static_cast<typename RemoveReference<T>::Type&&>(value);
}

template <class T>
MARROWKIT_ALWAYS_INLINE constexpr T&& forward(typename RemoveReference<T>::Type& value) noexcept {
  return static_cast<T&&>(value);
}

template <class T>
constexpr void swap(T& a, T& b) noexcept {
  T moved = marrowkit::move(a);
  a = marrowkit::move(b);
  b = marrowkit::move(moved);
}

template <class T, class U = T>
constexpr T exchange(T& target, U&& value) {
  T old = marrowkit::move(target);
  target = marrowkit::forward<U>(value);
  return old;
}

// Two values, as the core's records pair them.
template <class A, class B>
struct Pair {
  A first;
  B second;

  constexpr Pair() = default;
  constexpr Pair(A a, B b) : first(marrowkit::move(a)), second(marrowkit::move(b)) {}
  friend constexpr bool operator==(const Pair& x, const Pair& y) {
    return x.first == y.first && x.second == y.second;
  }
  friend constexpr bool operator<(const Pair& x, const Pair& y) {
    return x.first < y.first || (!(y.first < x.first) && x.second < y.second);
  }
};

// The number of elements of a built-in array.
template <class T, size_t N>
constexpr size_t array_size(const T (&)[N]) {
  return N;
}

}  // namespace marrowkit
