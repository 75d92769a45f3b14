#pragma once

// The parsers' shared internals: the recursive descent over types, paths and
// bounds, with one state per parse that counts its nesting, so that deep
// input ends in an error instead of exhausting the stack, and holds its error.

#include "base/str.h"
#include "base/vec.h"

#include "syntax/parse.h"

namespace marrowkit::syntax::grammar {

// One parse of one input: how deep it has recursed, and why it failed. The
// grammar's functions return false when they fail, having put the error
// here, so that a failed step costs each caller a test and a return where a
// Status would move its error through every frame (code that a cold build
// compiles at every call). A failure that a caller gets past, trying another
// form, leaves its error to be overwritten by the next.
struct ParseState {
  int depth = 0;
  Error error;

  // Each records the failure and returns false, for `return state.fail(...)`.
  bool fail(Error failure);
  bool fail(const ParseStream& input, Message message);  // at the next token
  bool fail(const Lookahead& lookahead);
};

// Counts one level for as long as it lives; `too_deep` says whether that
// level is one too many.
class NestingLevel {
 public:
  MARROWKIT_INLINE_UNOPTIMIZED explicit NestingLevel(ParseState& state) : state_(state) { ++state_.depth; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
  MARROWKIT_INLINE_UNOPTIMIZED ~NestingLevel() { --state_.depth; }
  MARROWKIT_INLINE_UNOPTIMIZED bool too_deep() const { return state_.depth > MAX_NESTING; }

 private:
  ParseState& state_;
};

// Fails with the error for input nested deeper than MAX_NESTING, at the next token.
bool nested_too_deeply(const ParseStream& input, ParseState& state);

// The parse stream's parsers, failing into `state` with the stream's errors.
bool expect_punct(ParseStream& input, ParseState& state, char c);
// Nothing left, as ParseStream::expect_end: "unexpected token" otherwise.
bool expect_end(const ParseStream& input, ParseState& state);
// These two return the token, null on failure.
const Token* expect_ident(ParseStream& input, ParseState& state);
const Token* expect_group(ParseStream& input, ParseState& state, Delimiter delimiter);
// An empty type in `box`, for a parser to fill there rather than move in.
Type& fill_box(Boxed<Type>& box);
// A stream over the tokens inside `group`'s delimiters.
ParseStream group_contents(const Token* group);

// Which generic arguments a path takes: types take `<...>` with or without
// `::` and `Fn(A) -> B`; expressions take `::<...>` only; attribute and
// visibility paths take none.
enum class PathStyle : uint8_t { Type, Expr, Mod };

// `::` at tree `n`: a joint `:` and a `:`.
bool peek_path_sep(const ParseStream& input, size_t n = 0);
// A `:` at tree `n` that does not begin `::`.
bool peek_single_colon(const ParseStream& input, size_t n = 0);
// An `=` at tree `n` that does not begin `==` or `=>`.
bool peek_single_eq(const ParseStream& input, size_t n = 0);
// An identifier that can be a segment of a path in `style`.
bool peek_segment_ident(const ParseStream& input, PathStyle style, size_t n = 0);
// Consumes `seq.size()` punctuation trees.
void skip_puncts(ParseStream& input, Str seq);
// Room in `path` for the segments of the path that starts at `input`: one
// unless a `::` follows the first name.
void reserve_segments(const ParseStream& input, Path& path);

// Outer attributes (appended), a visibility, generic parameters and a where
// clause, as the declarations, fields and types that hold them parse them.
bool parse_outer_attributes_at(ParseStream& input, ParseState& state, Vec<Attribute>& attrs);  // appended
bool parse_visibility_at(ParseStream& input, ParseState& state, TokenSlice& vis);
bool parse_generics_at(ParseStream& input, ParseState& state, Generics& generics);
bool parse_where_clause_at(ParseStream& input, ParseState& state, Optional<WhereClause>& clause);

// Parses a type into `ty`, which must be empty: the parsers fill nodes in
// place rather than return them.
bool parse_type_at(ParseStream& input, ParseState& state, bool allow_plus, Type& ty);
// These parse into their last argument, which must be empty, as
// parse_type_at does.
bool parse_path_at(ParseStream& input, ParseState& state, PathStyle style, Path& path);
// `<Q as Trait>::rest` or `<Q>::rest`, the `<` next: Q into `qself`, the
// trait's path and the rest into `path`, the rest's segments in `style`.
bool parse_qualified_path(ParseStream& input, ParseState& state, PathStyle style, Optional<QSelf>& qself,
                          Path& path);
// Parses `:: segment` pairs after the segments already in `path`.
bool parse_more_segments(ParseStream& input, ParseState& state, PathStyle style, Path& path);
bool parse_segment_at(ParseStream& input, ParseState& state, PathStyle style, PathSegment& segment);
// Parses `<...>` (the `<` is next) into `arguments`.
bool parse_angle_arguments(ParseStream& input, ParseState& state, Vec<GenericArgument>& arguments);
// The rest of a path type whose first segments are in `path` (started at
// `start`): more segments, then a macro invocation or `+` bounds, into `ty`,
// where `path` moves.
bool finish_path_type(ParseStream& input, ParseState& state, const Token* start, Path& path, bool allow_plus,
                      Type& ty);

bool parse_bound_at(ParseStream& input, ParseState& state, TypeParamBound& bound);
// Bounds separated by `+` (a trailing `+` allowed); none at all when the
// next token cannot begin a bound. Without `allow_plus`, at most one.
bool parse_bounds_at(ParseStream& input, ParseState& state, bool allow_plus, Vec<TypeParamBound>& bounds);
bool peek_bound_start(const ParseStream& input);
// `for<'a, 'b>`, into `lifetimes`; the `for` is next.
bool parse_bound_lifetimes(ParseStream& input, ParseState& state, TokenSlice& lifetimes);
// Skips lifetimes separated by `+`, a trailing `+` allowed.
void skip_lifetime_bounds(ParseStream& input);

// A const generic argument or default: a block, a literal (`-1` included),
// or an invisible group; false and nothing consumed otherwise.
bool parse_const_value(ParseStream& input);

}  // namespace marrowkit::syntax::grammar
