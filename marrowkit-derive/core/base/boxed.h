#pragma once

#include "base/utility.h"

namespace marrowkit {

// An owning pointer for the recursive parts of syntax nodes (a type inside a
// type). The core's own, because the standard one drags stream headers into
// every translation unit of the core, and those headers dominate its build.
template <class T>
class Boxed {
 public:
  Boxed() = default;
  explicit Boxed(T value) : ptr_(new T(marrowkit::move(value))) {}
  Boxed(Boxed&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
  Boxed& operator=(Boxed&& other) noexcept {
    if (this != &other) {
      delete ptr_;
      ptr_ = other.ptr_;
      other.ptr_ = nullptr;
    }
    return *this;
  }
  Boxed(const Boxed&) = delete;
  Boxed& operator=(const Boxed&) = delete;
  ~Boxed() { delete ptr_; }

  T* get() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  // A new empty value in place of the old one, made where it stays, for a
  // parser to fill there rather than move in.
  T& emplace() {
    delete ptr_;
    ptr_ = new T();
    return *ptr_;
  }
  void reset() {
    delete ptr_;
    ptr_ = nullptr;
  }

 private:
  T* ptr_ = nullptr;
};

}  // namespace marrowkit
