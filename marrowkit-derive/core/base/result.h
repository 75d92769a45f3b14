#pragma once

#include <new>
#include "base/compiler.h"
#include "base/utility.h"

namespace marrowkit {

// Reading the side of a Result that it does not hold: a defect of the core,
// raised as a Defect so that the bridge reports an internal error.
[[noreturn]] void result_misuse(bool wanted_value);

// A value or one error of type `E`; a failure cannot be dropped silently. A plain tagged
// union rather than std::variant: every stage returns one, and the variant's
// machinery doubled the time it takes to compile the core.
template <class T, class E>
class [[nodiscard]] Result {
 public:
  // By reference, so that a returned local or temporary moves straight in
  // rather than through a parameter that the caller makes and destroys.
  Result(T&& value) : ok_(true) { ::new (&value_) T(marrowkit::move(value)); }
  Result(const T& value) : ok_(true) { ::new (&value_) T(value); }
  Result(E&& error) : ok_(false) { ::new (&error_) E(marrowkit::move(error)); }
  Result(const E& error) : ok_(false) { ::new (&error_) E(error); }
  Result(Result&& other) noexcept(__is_nothrow_constructible(T, T&&)) : ok_(other.ok_) {
    take(marrowkit::move(other));
  }
  Result(const Result& other) : ok_(other.ok_) {
    if (ok_) {
      ::new (&value_) T(other.value_);
    } else {
      ::new (&error_) E(other.error_);
    }
  }
  Result& operator=(Result&& other) noexcept(__is_nothrow_constructible(T, T&&)) {
    if (this != &other) {
      destroy();
      ok_ = other.ok_;
      take(marrowkit::move(other));
    }
    return *this;
  }
  Result& operator=(const Result& other) {
    if (this != &other) *this = Result(other);
    return *this;
  }
  MARROWKIT_INLINE_UNOPTIMIZED ~Result() { destroy(); }

  MARROWKIT_INLINE_UNOPTIMIZED bool ok() const { return ok_; }
  MARROWKIT_INLINE_UNOPTIMIZED explicit operator bool() const { return ok_; }
  T& value() & { return checked_value(); }
  const T& value() const& { return const_cast<Result*>(this)->checked_value(); }
  T&& value() && { return marrowkit::move(checked_value()); }
  T* operator->() { return &checked_value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return checked_value(); }
  const E& error() const& { return const_cast<Result*>(this)->checked_error(); }
  E&& error() && { return marrowkit::move(checked_error()); }

 private:
  T& checked_value() {
    if (!ok_) result_misuse(true);
    return value_;
  }
  E& checked_error() {
    if (ok_) result_misuse(false);
    return error_;
  }
  void take(Result&& other) {
    if (ok_) {
      ::new (&value_) T(marrowkit::move(other.value_));
    } else {
      ::new (&error_) E(marrowkit::move(other.error_));
    }
  }
  void destroy() {
    if (ok_) {
      value_.~T();
    } else {
      error_.~E();
    }
  }

  union {
    T value_;
    E error_;
  };
  bool ok_;
};

// Success or one error: a flag beside the error rather than an optional
// error, whose instances each translation unit of the core would compile.
// Success holds no error at all, so that it costs nothing to make or drop.
template <class E>
class [[nodiscard]] Status {
 public:
  MARROWKIT_INLINE_UNOPTIMIZED Status() {}
  Status(E error) : failed_(true) { ::new (&error_) E(marrowkit::move(error)); }
  Status(Status&& other) noexcept(__is_nothrow_constructible(E, E&&)) : failed_(other.failed_) {
    if (failed_) ::new (&error_) E(marrowkit::move(other.error_));
  }
  Status(const Status& other) : failed_(other.failed_) {
    if (failed_) ::new (&error_) E(other.error_);
  }
  Status& operator=(Status other) noexcept(__is_nothrow_constructible(E, E&&)) {
    if (failed_) error_.~E();
    failed_ = other.failed_;
    if (failed_) ::new (&error_) E(marrowkit::move(other.error_));
    return *this;
  }
  ~Status() {
    if (failed_) error_.~E();
  }
  static Status success() { return Status(); }

  MARROWKIT_INLINE_UNOPTIMIZED bool ok() const { return !failed_; }
  MARROWKIT_INLINE_UNOPTIMIZED explicit operator bool() const { return !failed_; }
  // The error, which only a failure has.
  const E& error() const& {
    if (!failed_) result_misuse(false);
    return error_;
  }
  E&& error() && {
    if (!failed_) result_misuse(false);
    return marrowkit::move(error_);
  }

 private:
  union {
    E error_;
  };
  bool failed_ = false;
};

}  // namespace marrowkit

// Early returns for Result and Status in functions that return either.
#define MK_TRY(expr)                                                     \
  do {                                                                   \
    auto mk_try_status_ = (expr);                                        \
    if (!mk_try_status_) return marrowkit::move(mk_try_status_).error(); \
  } while (0)

#define MK_CONCAT_INNER(a, b) a##b
#define MK_CONCAT(a, b) MK_CONCAT_INNER(a, b)
#define MK_TRY_ASSIGN(lhs, expr) MK_TRY_ASSIGN_IMPL(MK_CONCAT(mk_try_result_, __LINE__), lhs, expr)
#define MK_TRY_ASSIGN_IMPL(tmp, lhs, expr)       \
  auto tmp = (expr);                             \
  if (!tmp) return marrowkit::move(tmp).error(); \
  lhs = marrowkit::move(tmp).value()
