#pragma once

#include <cstddef>
#include <initializer_list>
#include <new>

#include "base/bytes.h"
#include "base/compiler.h"
#include "base/defect.h"
#include "base/utility.h"

namespace marrowkit {

// A view of contiguous elements that someone else owns.
template <class T>
class Span {
 public:
  constexpr Span() = default;
  MARROWKIT_INLINE_UNOPTIMIZED constexpr Span(T* data, size_t size) : data_(data), size_(size) {}
  template <size_t N>
  constexpr Span(T (&array)[N]) : data_(array), size_(N) {}
  // Any contiguous container of the element type, such as Vec.
  template <class Container>
  requires requires(Container&& c) {
    static_cast<T*>(c.data());
    static_cast<size_t>(c.size());
  }
  constexpr Span(Container&& c) : data_(c.data()), size_(c.size()) {}

  MARROWKIT_ALWAYS_INLINE constexpr T* data() const { return data_; }
  MARROWKIT_ALWAYS_INLINE constexpr size_t size() const { return size_; }
  MARROWKIT_ALWAYS_INLINE constexpr bool empty() const { return size_ == 0; }
  MARROWKIT_ALWAYS_INLINE constexpr T* begin() const { return data_; }
  MARROWKIT_ALWAYS_INLINE constexpr T* end() const { return data_ + size_; }
  MARROWKIT_ALWAYS_INLINE constexpr T& operator[](size_t i) const { return data_[i]; }
  MARROWKIT_ALWAYS_INLINE constexpr T& front() const { return data_[0]; }
  MARROWKIT_ALWAYS_INLINE constexpr T& back() const { return data_[size_ - 1]; }

 private:
  T* data_ = nullptr;
  size_t size_ = 0;
};

// Moves `used` bytes of `data` into a new buffer of `capacity` bytes and frees
// `data`: the growth of every Vec of trivially copyable elements, in one
// function rather than one per element type.
void* grow_trivial_buffer(void* data, size_t used, size_t capacity);
// What a full array's capacity grows to: 4 at first, then twice as much.
MARROWKIT_ALWAYS_INLINE inline constexpr size_t doubled_capacity(size_t capacity) {
  return capacity == 0 ? 4 : capacity * 2;
}
// The same for a full buffer of `size` elements of `element_size` bytes,
// whose `capacity` doubles (doubled_capacity): the growth that appending one
// element needs, compiled once rather than in each element type's append.
void* grow_full_trivial_buffer(void* data, size_t size, size_t& capacity, size_t element_size);
// Shifts the elements from `at` on (at most `size`) one place on, growing a
// full buffer as grow_full_trivial_buffer does, and returns the buffer: the
// insertion of every Vec whose elements move by bytes, in one function for
// all element types. Inline, as one unit of the core inserts and the one
// that holds this file's definitions does not.
inline void* open_trivial_gap(void* data, size_t size, size_t& capacity, size_t at, size_t element_size) {
  if (size == capacity) data = grow_full_trivial_buffer(data, size, capacity, element_size);
  char* bytes = static_cast<char*>(data);
  if (at < size)
    MARROWKIT_MEMMOVE(bytes + (at + 1) * element_size, bytes + at * element_size, (size - at) * element_size);
  return data;
}

// Elements that stay whole when their bytes move to another address and the
// old ones are forgotten: trivially copyable ones, and types that say so by
// declaring `using MovesByBytes = void;` (made of pointers and the core's
// containers, none pointing into itself). A Vec of them grows by memcpy, with
// no move constructor and destructor run, nor a growth function per type.
template <class T>
concept MovesByBytes = __is_trivially_copyable(T) || requires {
  typename T::MovesByBytes;
};

// The core's growable array: the part of `std::vector` the core uses, with one
// out-of-line function per element type (growth) where the standard one has
// a tower of them, each a call in a debug build. Elements that move by bytes
// (MovesByBytes) grow by memcpy. Allocation failure throws std::bad_alloc,
// which the bridge turns into an internal error.
template <class T>
class Vec {
 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  MARROWKIT_INLINE_UNOPTIMIZED Vec() = default;
  // `count` value-initialised elements.
  explicit Vec(size_t count) { resize(count); }
  // Copies of [first, last).
  Vec(const T* first, const T* last) { append(first, last); }
  Vec(std::initializer_list<T> items) {
    reserve(items.size());
    for (const T& item : items) new (data_ + size_++) T(item);
  }
  Vec(const Vec& other) {
    reserve(other.size_);
    for (size_t i = 0; i < other.size_; ++i) new (data_ + i) T(other.data_[i]);
    size_ = other.size_;
  }
  MARROWKIT_INLINE_UNOPTIMIZED Vec(Vec&& other) noexcept
      : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }
  Vec& operator=(const Vec& other) {
    if (this != &other) {
      Vec copy(other);
      *this = marrowkit::move(copy);
    }
    return *this;
  }
  Vec& operator=(Vec&& other) noexcept {
    if (this != &other) {
      release();
      data_ = other.data_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      other.data_ = nullptr;
      other.size_ = other.capacity_ = 0;
    }
    return *this;
  }
  MARROWKIT_INLINE_UNOPTIMIZED ~Vec() { release(); }

  MARROWKIT_ALWAYS_INLINE T* data() { return data_; }
  MARROWKIT_ALWAYS_INLINE const T* data() const { return data_; }
  MARROWKIT_ALWAYS_INLINE size_t size() const { return size_; }
  MARROWKIT_ALWAYS_INLINE size_t capacity() const { return capacity_; }
  MARROWKIT_ALWAYS_INLINE bool empty() const { return size_ == 0; }
  MARROWKIT_ALWAYS_INLINE T* begin() { return data_; }
  MARROWKIT_ALWAYS_INLINE T* end() { return data_ + size_; }
  MARROWKIT_ALWAYS_INLINE const T* begin() const { return data_; }
  MARROWKIT_ALWAYS_INLINE const T* end() const { return data_ + size_; }
  MARROWKIT_ALWAYS_INLINE T& operator[](size_t i) { return data_[i]; }
  MARROWKIT_ALWAYS_INLINE const T& operator[](size_t i) const { return data_[i]; }
  // Tests and tools index with `at`: a Defect past the end, where `[]` trusts.
  T& at(size_t i) { return i < size_ ? data_[i] : out_of_range(); }
  const T& at(size_t i) const { return i < size_ ? data_[i] : out_of_range(); }
  MARROWKIT_ALWAYS_INLINE T& front() { return data_[0]; }
  MARROWKIT_ALWAYS_INLINE const T& front() const { return data_[0]; }
  MARROWKIT_ALWAYS_INLINE T& back() { return data_[size_ - 1]; }
  MARROWKIT_ALWAYS_INLINE const T& back() const { return data_[size_ - 1]; }

  MARROWKIT_INLINE_UNOPTIMIZED void reserve(size_t wanted) {
    if (wanted > capacity_) grow_to(wanted);
  }
  MARROWKIT_ALWAYS_INLINE void push_back(const T& item) {
    if (size_ == capacity_) return push_back_growing(T(item));
    new (data_ + size_++) T(item);
  }
  MARROWKIT_ALWAYS_INLINE void push_back(T&& item) {
    if (size_ == capacity_) return push_back_growing(marrowkit::move(item));
    new (data_ + size_++) T(marrowkit::move(item));
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size_ == capacity_) grow_full();
    return *new (data_ + size_++) T(marrowkit::forward<Args>(args)...);
  }
  MARROWKIT_ALWAYS_INLINE void pop_back() { data_[--size_].~T(); }
  MARROWKIT_INLINE_UNOPTIMIZED void clear() {
    if constexpr (!MARROWKIT_TRIVIALLY_DESTRUCTIBLE(T)) {
      for (size_t i = 0; i < size_; ++i) data_[i].~T();
    }
    size_ = 0;
  }
  // Grows with value-initialised elements, or drops the last ones.
  void resize(size_t size) {
    reserve(size);
    while (size_ < size) new (data_ + size_++) T();
    while (size_ > size) data_[--size_].~T();
  }
  // Appends copies of [first, last), which must not lie in this array.
  void append(const T* first, const T* last) {
    const auto count = static_cast<size_t>(last - first);
    reserve(size_ + count);
    if constexpr (__is_trivially_copyable(T)) {
      if (count != 0)
        MARROWKIT_MEMCPY(static_cast<void*>(data_ + size_), static_cast<const void*>(first),
                         count * sizeof(T));
      size_ += count;
    } else {
      for (; first != last; ++first) new (data_ + size_++) T(*first);
    }
  }
  // Inserts `item` before position `at` (at most size()).
  void insert_at(size_t at, T item) {
    if constexpr (MovesByBytes<T>) {
      if (at > size_) at = size_;
      data_ = static_cast<T*>(open_trivial_gap(data_, size_, capacity_, at, sizeof(T)));
      new (data_ + at) T(marrowkit::move(item));
      ++size_;
    } else if (at >= size_) {
      push_back(marrowkit::move(item));
    } else {
      push_back(marrowkit::move(back()));
      for (size_t i = size_ - 2; i > at; --i) data_[i] = marrowkit::move(data_[i - 1]);
      data_[at] = marrowkit::move(item);
    }
  }
  void swap(Vec& other) noexcept {
    marrowkit::swap(data_, other.data_);
    marrowkit::swap(size_, other.size_);
    marrowkit::swap(capacity_, other.capacity_);
  }

  friend bool operator==(const Vec& a, const Vec& b) {
    if (a.size_ != b.size_) return false;
    for (size_t i = 0; i < a.size_; ++i) {
      if (!(a.data_[i] == b.data_[i])) return false;
    }
    return true;
  }

 private:
  MARROWKIT_ALWAYS_INLINE size_t next_capacity() const { return doubled_capacity(capacity_); }

  [[noreturn]] static T& out_of_range() { raise_defect("an index past the end of an array"); }

  // The slow path of push_back, kept out of line. `item` is a copy or was
  // moved here, so it never lives in the array that is about to move.
  void push_back_growing(T item) {
    grow_full();
    new (data_ + size_++) T(marrowkit::move(item));
  }

  MARROWKIT_INLINE_UNOPTIMIZED void grow_full() {
    if constexpr (MovesByBytes<T>) {
      data_ = static_cast<T*>(grow_full_trivial_buffer(data_, size_, capacity_, sizeof(T)));
    } else {
      grow_moving(next_capacity());
    }
  }

  MARROWKIT_INLINE_UNOPTIMIZED void grow_to(size_t capacity) {
    if constexpr (MovesByBytes<T>) {
      data_ = static_cast<T*>(grow_trivial_buffer(data_, size_ * sizeof(T), capacity * sizeof(T)));
      capacity_ = capacity;
    } else {
      grow_moving(capacity);
    }
  }

  void grow_moving(size_t capacity) {
    T* grown = static_cast<T*>(::operator new(capacity * sizeof(T)));
    for (size_t i = 0; i < size_; ++i) {
      new (grown + i) T(marrowkit::move(data_[i]));
      data_[i].~T();
    }
    ::operator delete(static_cast<void*>(data_));
    data_ = grown;
    capacity_ = capacity;
  }

  void release() {
    clear();
    ::operator delete(static_cast<void*>(data_));
    data_ = nullptr;
    capacity_ = 0;
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace marrowkit
