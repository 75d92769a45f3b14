/*
 * Holds a value in place, without the heap, in a union member that is constructed and destroyed by
 * hand, beside a flag that says whether it is alive. Assignments go through reset and emplace, so
 * an old value is destroyed before the new one is built. The accessors do not check the flag;
 * callers must test it first. Moving from an optional leaves its flag set, with a moved-from value
 * inside.
 */
#pragma once

#include <new>

#include "base/compiler.h"
#include "base/utility.h"

namespace marrowkit {

struct Nullopt {
  // With no default constructor, a bare {} cannot become a Nullopt, and explicit keeps a plain
  // integer from converting to one.
  explicit constexpr Nullopt(int) {}
};
inline constexpr Nullopt nullopt{0};

// A value or nothing: the part of `std::optional` the core uses.
template <class T>
class Optional {
 public:
  MARROWKIT_INLINE_UNOPTIMIZED Optional() {}
  MARROWKIT_INLINE_UNOPTIMIZED Optional(Nullopt) {}
  Optional(const T& value) : has_value_(true) { new (&value_) T(value); }
  Optional(T&& value) : has_value_(true) { new (&value_) T(marrowkit::move(value)); }
  Optional(const Optional& other) : has_value_(other.has_value_) {
    if (has_value_) new (&value_) T(other.value_);
  }
  Optional(Optional&& other) noexcept : has_value_(other.has_value_) {
    if (has_value_) new (&value_) T(marrowkit::move(other.value_));
  }
  Optional& operator=(const Optional& other) {
    // On self-assignment, the reset would destroy the very value about to be copied.
    if (this != &other) {
      reset();
      if (other.has_value_) emplace(other.value_);
    }
    return *this;
  }
  Optional& operator=(Optional&& other) noexcept {
    if (this != &other) {
      reset();
      if (other.has_value_) emplace(marrowkit::move(other.value_));
    }
    return *this;
  }
  Optional& operator=(const T& value) {
    emplace(value);
    return *this;
  }
  Optional& operator=(T&& value) {
    emplace(marrowkit::move(value));
    return *this;
  }
  Optional& operator=(Nullopt) {
    reset();
    return *this;
  }
  MARROWKIT_INLINE_UNOPTIMIZED ~Optional() { reset(); }

  MARROWKIT_ALWAYS_INLINE bool has_value() const { return has_value_; }
  MARROWKIT_ALWAYS_INLINE explicit operator bool() const { return has_value_; }
  MARROWKIT_ALWAYS_INLINE T& operator*() & { return value_; }
  MARROWKIT_ALWAYS_INLINE const T& operator*() const& { return value_; }
  MARROWKIT_ALWAYS_INLINE T&& operator*() && { return marrowkit::move(value_); }
  MARROWKIT_ALWAYS_INLINE T* operator->() { return &value_; }
  MARROWKIT_ALWAYS_INLINE const T* operator->() const { return &value_; }
  MARROWKIT_ALWAYS_INLINE T& value() & { return value_; }
  MARROWKIT_ALWAYS_INLINE const T& value() const& { return value_; }
  MARROWKIT_ALWAYS_INLINE T&& value() && { return marrowkit::move(value_); }
  // The fallback is built even when it goes unused, and a held value is copied out, not moved.
  MARROWKIT_ALWAYS_INLINE T value_or(T fallback) const { return has_value_ ? value_ : fallback; }

  template <class... Args>
  T& emplace(Args&&... args) {
    reset();
    new (&value_) T(marrowkit::forward<Args>(args)...);
    // Set only after construction, so a constructor that throws leaves the optional empty rather
    // than marked as holding a value.
    has_value_ = true;
    return value_;
  }
  // Dropping a value that needs no destructor is a store, too little for a
  // function of its own.
  MARROWKIT_INLINE_UNOPTIMIZED void reset() requires(MARROWKIT_TRIVIALLY_DESTRUCTIBLE(T)) {
    has_value_ = false;
  }
  void reset() requires(!MARROWKIT_TRIVIALLY_DESTRUCTIBLE(T)) {
    if (has_value_) value_.~T();
    has_value_ = false;
  }

  friend bool operator==(const Optional& a, const Optional& b) {
    // Two empty optionals are equal, and the values are compared only when both exist.
    return a.has_value_ == b.has_value_ && (!a.has_value_ || a.value_ == b.value_);
  }

 private:
  // Inside a union, T is neither constructed nor destroyed on its own, so it needs no default
  // constructor.
  union {
    T value_;
  };
  bool has_value_ = false;
};

}  // namespace marrowkit
