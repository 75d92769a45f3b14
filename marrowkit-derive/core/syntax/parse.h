#pragma once

#include "syntax/nodes.h"

namespace marrowkit::syntax {

// Parsers for the syntax nodes a derive needs. Each consumes what it parsed
// or fails with one error at the offending token; nesting deeper than
// MAX_NESTING fails with a clear error instead of exhausting the stack.
// Those of nodes fill the empty node they are given (syntax/values.h has
// them as functions that return a Result, for tests).
inline constexpr int MAX_NESTING = 256;

// The whole input of a derive: outer attributes, visibility, `struct`, `enum`
// or `union`, name, generics, where clause and body. Leftover tokens fail
// with "unexpected token".
Status parse_derive_input_into(TokenSlice tokens, SpanId end_span, DeriveInput& node);

// A type; without `allow_bounds`, one without `+` bounds at its top level
// (as after `as`, or in `&T`).
Status parse_type_into(ParseStream& input, bool allow_bounds, Type& ty);
// A path in expression position: turbofish generic arguments `::<...>` and
// qualified paths `<T as Tr>::f`.
Status parse_expr_path_into(ParseStream& input, ExprPath& expr);
// If the next tokens are `::`, parses `::<...>` generic arguments; otherwise
// consumes nothing.
Status parse_turbofish(ParseStream& input);

// Consumes a binary operator (`+=` ... `>`, not a plain `=`), longest first;
// false and nothing consumed when none is next.
bool parse_binary_operator(ParseStream& input);
// Consumes a literal: a literal token, `true`, `false`, or `-` and a numeric
// literal; false and nothing consumed otherwise.
bool parse_literal_expr(ParseStream& input);
// Whether an expression can begin at the next token.
bool peek_expr_start(const ParseStream& input);

// Parses a tuple index: an unsuffixed integer literal as an unsigned 32-bit
// value. A suffixed integer fails with "expected unsuffixed integer"; a value
// too large with "number too large to fit in target type"; both at the literal.
struct TupleIndex {
  uint32_t value = 0;
  SpanId span;
};
Status parse_tuple_index(ParseStream& input, TupleIndex& index);
// The value of `digits` as such a literal; false, with `problem` set, when
// they are none or the value is over 32 bits.
bool read_tuple_index(Str digits, uint32_t& value, Message& problem);

// Printing the generics in the three forms an impl header needs, each with
// the user's tokens and spans. Nothing is appended when there is nothing to print.
void append_impl_generics(TokenStream& out, const Generics& generics);  // `<'a, T: Bound, const N: usize>`
void append_ty_generics(TokenStream& out, const Generics& generics);    // `<'a, T, N>`
void append_where_clause(TokenStream& out, const Generics& generics);   // `where ...`, if it has predicates

}  // namespace marrowkit::syntax
