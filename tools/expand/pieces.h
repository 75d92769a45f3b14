#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "token/token.h"

namespace marrowkit::expand_tool {

enum class PieceKind { Ident, Punct, Literal, Open, Close };

// One printed unit of a token stream: a leaf token or one delimiter of a
// group, with the span the compiler would report for it.
struct Piece {
  PieceKind kind = PieceKind::Punct;
  std::string_view text;
  Spacing spacing = Spacing::Alone;
  Delimiter delimiter = Delimiter::None;
  SpanId span;
};

// The pieces of `tokens` in print order; invisible groups give their
// contents only.
std::vector<Piece> flatten(TokenSlice tokens);

// Decides where a space makes generated code read like hand-written Rust:
// `::core::fmt::Result`, `&self`, `f(x, y)`, `'static`, `a + b`. Meant for
// reading, not for parsing back; rare shapes (comparisons) may look cramped.
class Spacer {
 public:
  // Whether a space goes between the pieces seen so far and `next`.
  bool space_before(const Piece& next) const;
  void push(const Piece& piece);
  // Forget the previous piece, as at the start of a line.
  void reset() { *this = Spacer(); }

  // Where nothing separates the previous piece and `next`, a lexer joins a
  // punctuation to a punctuation after it (not to a lifetime's quote) and a
  // quote to the name after it. `must_touch`: the two are joined so, and no
  // space or line break may come between; `must_not_touch`: they are not,
  // and one must.
  bool must_touch(const Piece& next) const;
  bool must_not_touch(const Piece& next) const;

 private:
  Piece prev_;
  bool has_prev_ = false;
  // The previous piece is the second `:` of `::`.
  bool prev_ends_path_sep_ = false;
  // The previous piece is a `>` that closes generics, not one of `->`, `=>`.
  bool prev_closes_generics_ = false;
  // ... and those generics follow `impl`, so a path after them stands apart.
  bool prev_closes_impl_generics_ = false;
  int angle_depth_ = 0;
  int impl_angle_depth_ = -1;
};

}  // namespace marrowkit::expand_tool
