#pragma once

// The parsers' shared internals: the recursive descent over types, paths and
// bounds, with one nesting counter per parse so that deep input ends in an
// error instead of exhausting the stack.

#include "base/str.h"
#include "base/vec.h"

#include "syntax/parse.h"

namespace marrowkit::syntax::grammar {

// How deep the parsers have recursed into one input.
struct Nesting {
  int depth = 0;
};

// Counts one level for as long as it lives; `too_deep` says whether that
// level is one too many.
class NestingLevel {
 public:
  explicit NestingLevel(Nesting& nesting) : nesting_(nesting) { ++nesting_.depth; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
  ~NestingLevel() { --nesting_.depth; }
  bool too_deep() const { return nesting_.depth > MAX_NESTING; }

 private:
  Nesting& nesting_;
};

// The error for input nested deeper than MAX_NESTING, at the next token.
Error nested_too_deeply(const ParseStream& input);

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

// Parses a type into `ty`, which must be empty: the parsers fill nodes in
// place rather than return them.
Status parse_type_at(ParseStream& input, Nesting& nesting, bool allow_plus, Type& ty);
// These parse into their last argument, which must be empty, as
// parse_type_at does.
Status parse_path_at(ParseStream& input, Nesting& nesting, PathStyle style, Path& path);
// Parses `:: segment` pairs after the segments already in `path`.
Status parse_more_segments(ParseStream& input, Nesting& nesting, PathStyle style, Path& path);
Status parse_segment_at(ParseStream& input, Nesting& nesting, PathStyle style, PathSegment& segment);
// Parses `<...>` (the `<` is next) into `arguments`.
Status parse_angle_arguments(ParseStream& input, Nesting& nesting, Vec<GenericArgument>& arguments);
// The rest of a path type whose first segments are in `path` (started at
// `start`): more segments, then a macro invocation or `+` bounds, into `ty`.
Status finish_path_type(ParseStream& input, Nesting& nesting, const Token* start, Path path, bool allow_plus,
                        Type& ty);

Status parse_bound_at(ParseStream& input, Nesting& nesting, TypeParamBound& bound);
// Bounds separated by `+` (a trailing `+` allowed); none at all when the
// next token cannot begin a bound. Without `allow_plus`, at most one.
Status parse_bounds_at(ParseStream& input, Nesting& nesting, bool allow_plus, Vec<TypeParamBound>& bounds);
bool peek_bound_start(const ParseStream& input);
// `for<'a, 'b>`; the `for` is next.
Result<TokenSlice> parse_bound_lifetimes(ParseStream& input);
// Lifetimes separated by `+`, a trailing `+` allowed.
Status parse_lifetime_bounds(ParseStream& input, Vec<Lifetime>* bounds);

// A const generic argument or default: a block, a literal (`-1` included),
// or an invisible group; false and nothing consumed otherwise.
bool parse_const_value(ParseStream& input);

}  // namespace marrowkit::syntax::grammar
