#pragma once

#include "syntax/parse.h"
#include "syntax/parse_stream.h"

// The parsers as functions that return what they parse in a Result, for
// tests and tools. The core fills the nodes it is given instead, and includes
// none of this: even a Result type that an inline function names is a class
// that each of its units would instantiate.
namespace marrowkit::syntax {

inline Type::Type(Type&& other) noexcept { move_node_by_bytes(*this, other); }
inline DeriveInput::DeriveInput(DeriveInput&& other) noexcept { move_node_by_bytes(*this, other); }
inline ExprPath::ExprPath(ExprPath&& other) noexcept { move_node_by_bytes(*this, other); }

inline Result<DeriveInput> parse_derive_input(TokenSlice tokens, SpanId end_span) {
  DeriveInput node;
  MK_TRY(parse_derive_input_into(tokens, end_span, node));
  return node;
}

inline Result<Type> parse_type(ParseStream& input) {
  Type ty;
  MK_TRY(parse_type_into(input, true, ty));
  return ty;
}

// A type without `+` bounds at its top level.
inline Result<Type> parse_type_no_bounds(ParseStream& input) {
  Type ty;
  MK_TRY(parse_type_into(input, false, ty));
  return ty;
}

inline Result<ExprPath> parse_expr_path(ParseStream& input) {
  ExprPath expr;
  MK_TRY(parse_expr_path_into(input, expr));
  return expr;
}

inline Result<const Token*> ParseStream::parse_any_ident() {
  if (!peek_any_ident()) return error(Message::ExpectedIdentifier);
  return next_tree();
}

inline Result<const Token*> CustomKeyword::parse(ParseStream& input) const {
  if (!peek(input)) return input.expected(word);
  return input.next_tree();
}

// An unsuffixed integer literal's text as a tuple index at `span`, or its error there.
inline Result<TupleIndex> tuple_index_from_text(Str digits, SpanId span) {
  uint32_t value = 0;
  Message problem{};
  if (!read_tuple_index(digits, value, problem)) return Error::at(span, problem);
  return TupleIndex{value, span};
}

}  // namespace marrowkit::syntax
