#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <new>

#include "base/utility.h"

namespace marrowkit {

// A view of contiguous elements that someone else owns.
template <class T>
class Span {
 public:
  constexpr Span() = default;
  constexpr Span(T* data, size_t size) : data_(data), size_(size) {}
  template <size_t N>
  constexpr Span(T (&array)[N]) : data_(array), size_(N) {}
  // Any contiguous container of the element type, such as Vec.
  template <class Container>
  requires requires(Container& c) {
    static_cast<T*>(c.data());
    static_cast<size_t>(c.size());
  }
  constexpr Span(Container& c) : data_(c.data()), size_(c.size()) {}

  constexpr T* data() const { return data_; }
  constexpr size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr T* begin() const { return data_; }
  constexpr T* end() const { return data_ + size_; }
  constexpr T& operator[](size_t i) const { return data_[i]; }
  constexpr T& front() const { return data_[0]; }
  constexpr T& back() const { return data_[size_ - 1]; }

 private:
  T* data_ = nullptr;
  size_t size_ = 0;
};

// The core's growable array: the part of `std::vector` the core uses, with one
// out-of-line function per element type (growth) where the standard one has
// a tower of them, each a call in a debug build. Elements that are trivially
// copyable move by memcpy. Allocation failure throws std::bad_alloc, which the
// bridge turns into an internal error.
template <class T>
class Vec {
 public:
  Vec() = default;
  Vec(std::initializer_list<T> items) {
    reserve(items.size());
    for (const T& item : items) new (data_ + size_++) T(item);
  }
  Vec(const Vec& other) {
    reserve(other.size_);
    for (size_t i = 0; i < other.size_; ++i) new (data_ + i) T(other.data_[i]);
    size_ = other.size_;
  }
  Vec(Vec&& other) noexcept : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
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
  ~Vec() { release(); }

  T* data() { return data_; }
  const T* data() const { return data_; }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  void reserve(size_t wanted) {
    if (wanted > capacity_) grow_to(wanted);
  }
  void push_back(const T& item) {
    if (size_ == capacity_) {
      // `item` may live in this very array: copy it before the array moves.
      T copy(item);
      grow_to(next_capacity());
      new (data_ + size_++) T(marrowkit::move(copy));
      return;
    }
    new (data_ + size_++) T(item);
  }
  void push_back(T&& item) {
    if (size_ == capacity_) {
      T moved(marrowkit::move(item));
      grow_to(next_capacity());
      new (data_ + size_++) T(marrowkit::move(moved));
      return;
    }
    new (data_ + size_++) T(marrowkit::move(item));
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size_ == capacity_) grow_to(next_capacity());
    return *new (data_ + size_++) T(marrowkit::forward<Args>(args)...);
  }
  void pop_back() { data_[--size_].~T(); }
  void clear() {
    for (size_t i = 0; i < size_; ++i) data_[i].~T();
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
    reserve(size_ + static_cast<size_t>(last - first));
    for (; first != last; ++first) new (data_ + size_++) T(*first);
  }
  // Inserts `item` before position `at` (at most size()).
  void insert_at(size_t at, T item) {
    push_back(marrowkit::move(item));
    for (size_t i = size_ - 1; i > at; --i) marrowkit::swap(data_[i], data_[i - 1]);
  }

  friend bool operator==(const Vec& a, const Vec& b) {
    if (a.size_ != b.size_) return false;
    for (size_t i = 0; i < a.size_; ++i) {
      if (!(a.data_[i] == b.data_[i])) return false;
    }
    return true;
  }

 private:
  size_t next_capacity() const { return capacity_ == 0 ? 4 : capacity_ * 2; }

  void grow_to(size_t capacity) {
    T* grown = static_cast<T*>(::operator new(capacity * sizeof(T)));
    if constexpr (__is_trivially_copyable(T)) {
      if (size_ != 0)
        std::memcpy(static_cast<void*>(grown), static_cast<const void*>(data_), size_ * sizeof(T));
    } else {
      for (size_t i = 0; i < size_; ++i) {
        new (grown + i) T(marrowkit::move(data_[i]));
        data_[i].~T();
      }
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
