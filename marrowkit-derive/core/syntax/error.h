#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "token/span.h"
#include "token/text_arena.h"
#include "token/token.h"

namespace marrowkit::syntax {

// One error with the span range the compiler should underline.
struct Error {
  std::string message;
  SpanId start;
  SpanId end;

  static Error at(SpanId span, std::string message) { return Error{std::move(message), span, span}; }
  // From the first to the last token that `tokens` prints (call site if none).
  static Error spanning(TokenSlice tokens, std::string message);
};

// A value or one error; a failure cannot be dropped silently.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const Error& error() const& { return std::get<1>(state_); }
  Error&& error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, Error> state_;
};

// Success or one error.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error)) {}
  static Status success() { return Status(); }

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const& { return *error_; }
  Error&& error() && { return std::move(*error_); }

 private:
  std::optional<Error> error_;
};

// The compile-error rendering: `:: core :: compile_error ! { "message" }` with
// the path at the start span and the literal and braces at the end span.
void append_compile_error(TokenStream& out, const Error& error, TextArena& text);

}  // namespace marrowkit::syntax

// Early returns for Result and Status in functions that return either.
#define MK_TRY(expr)                                               \
  do {                                                             \
    auto mk_try_status_ = (expr);                                  \
    if (!mk_try_status_) return std::move(mk_try_status_).error(); \
  } while (0)

#define MK_CONCAT_INNER(a, b) a##b
#define MK_CONCAT(a, b) MK_CONCAT_INNER(a, b)
#define MK_TRY_ASSIGN(lhs, expr) MK_TRY_ASSIGN_IMPL(MK_CONCAT(mk_try_result_, __LINE__), lhs, expr)
#define MK_TRY_ASSIGN_IMPL(tmp, lhs, expr) \
  auto tmp = (expr);                       \
  if (!tmp) return std::move(tmp).error(); \
  lhs = std::move(tmp).value()
