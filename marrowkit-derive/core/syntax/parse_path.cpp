// Paths, their generic arguments, and trait bounds.

#include "syntax/grammar.h"

namespace marrowkit::syntax {

namespace grammar {

// The `::` takes up trees n and n + 1. The first colon must be joint, so `: :` with a space
// doesn't match; the second colon's spacing isn't checked.
bool peek_path_sep(const ParseStream& input, size_t n) {
  const Token* first = input.peek_tree(n);
  return first != nullptr && first->is_punct(':') && first->is_joint() && input.peek_punct(':', n + 1);
}

// `n` must not point at the second colon of a `::`, which would look single, as nothing before `n`
// is examined.
bool peek_single_colon(const ParseStream& input, size_t n) {
  return input.peek_punct(':', n) && !peek_path_sep(input, n);
}

bool peek_single_eq(const ParseStream& input, size_t n) {
  const Token* eq = input.peek_tree(n);
  if (eq == nullptr || !eq->is_punct('=')) return false;
  // Only a joint `=` or `>` makes another operator, `==` or `=>`. In `=&T` the `=` still counts as
  // single, joint or not.
  return !(eq->is_joint() && (input.peek_punct('=', n + 1) || input.peek_punct('>', n + 1)));
}

bool peek_segment_ident(const ParseStream& input, PathStyle style, size_t n) {
  const Token* t = input.peek_tree(n);
  if (t == nullptr || !t->is_ident()) return false;
  // Attribute paths take keywords too, as in `#[unsafe(no_mangle)]`.
  if (style == PathStyle::Mod || !is_reserved_word(t->text)) return true;
  // The reserved words that may still stand in a path. `crate` passes in each style, while `fn`
  // passes only as PathStyle::Mod.
  return t->text == "self" || t->text == "Self" || t->text == "super" || t->text == "crate";
}

void skip_puncts(ParseStream& input, Str seq) {
  // Takes one tree per character without comparing the text, so the caller must have peeked the
  // sequence first.
  for (size_t i = 0; i < seq.size(); ++i) input.next_tree();
}

void reserve_segments(const ParseStream& input, Path& path) {
  // `a::b::C` seldom has more than four segments; a lone name has one.
  path.segments.reserve(peek_path_sep(input, 1) ? 4 : 1);
}

namespace {

// `Fn(A, B) -> C` after the segment's identifier; the group is next.
bool parse_parenthesized_arguments(ParseStream& input, ParseState& state, PathSegment& segment) {
  // The inner stream ends at the group's closing parenthesis, so a type missing there is reported
  // at that spot. `Fn()` leaves `inputs` empty, and a comma after the last type is accepted.
  ParseStream inner = group_contents(input.next_tree());
  while (!inner.is_empty()) {
    if (!parse_type_at(inner, state, true, segment.inputs.emplace_back())) return false;
    if (inner.is_empty()) break;
    if (!expect_punct(inner, state, ',')) return false;
  }
  if (input.peek_punct_seq("->")) {
    skip_puncts(input, "->");
    if (!parse_type_at(input, state, false, fill_box(segment.output))) return false;
  }
  segment.arguments_kind = PathArgumentsKind::Parenthesized;
  return true;
}

// One argument of `<...>`. An identifier followed by `=` or `:` (perhaps
// after its own generic arguments) names an associated item; anything else
// is a lifetime, a const argument or a type.
// Parses one argument into `argument`, which must be empty.
bool parse_generic_argument(ParseStream& input, ParseState& state, GenericArgument& argument) {
  const Token* start = input.position();
  if (input.peek_lifetime()) {
    argument.kind = GenericArgumentKind::Lifetime;
    argument.lifetime.emplace(input.take_lifetime());
    argument.tokens = input.since(start);
    return true;
  }
  if (input.peek_group(Delimiter::None)) {
    // An invisible group holds a type or, failing that, a const expression.
    ParseStream fork = input.fork();
    // Tried on a fork, because a failed type parse may already have consumed trees. The failure
    // may also leave an error in `state` although this function goes on to return true, so
    // `state.error` means something only after a false result.
    if (parse_type_at(fork, state, true, fill_box(argument.type))) {
      input.advance_to(fork);
    } else {
      // fill_box put a Type in the box before parsing began. Without the reset a const argument
      // would carry a half-parsed type.
      argument.type.reset();
      input.next_tree();
      argument.kind = GenericArgumentKind::Const;
    }
    argument.tokens = input.since(start);
    return true;
  }
  if (parse_const_value(input)) {
    argument.kind = GenericArgumentKind::Const;
    argument.tokens = input.since(start);
    return true;
  }
  // This only says that the argument might name an item: `Item = u8`, `Item: Copy` and `Vec<u8>`
  // all qualify. `std::string::String` doesn't, because its colon belongs to a `::`, and goes
  // straight to the type parser.
  bool may_name_item = input.peek_ident() &&
                       (peek_single_eq(input, 1) || peek_single_colon(input, 1) || input.peek_punct('<', 1));
  if (!may_name_item) {
    if (!parse_type_at(input, state, true, fill_box(argument.type))) return false;
    argument.tokens = input.since(start);
    return true;
  }
  // This branch reaches nested arguments (`A<B<C>>`) without parse_type_at,
  // so it counts its own level.
  NestingLevel level(state);
  if (level.too_deep()) return nested_too_deeply(input, state);
  Path path;
  // The segment is parsed once and the token after it decides. `Item<'a> = T` turns out to be an
  // associated item, while `Vec<u8>` is handed, already parsed, to finish_path_type, so no
  // backtracking is needed.
  if (!parse_segment_at(input, state, PathStyle::Type, path.segments.emplace_back())) return false;
  if (peek_single_eq(input)) {
    input.next_tree();
    // Only a literal or a block makes this an AssocConst. `N = 3` does, but `N = MAX` parses as a
    // type and becomes an AssocType, as the syntax can't tell them apart.
    if (parse_const_value(input)) {
      argument.kind = GenericArgumentKind::AssocConst;
    } else {
      if (!parse_type_at(input, state, true, fill_box(argument.type))) return false;
      argument.kind = GenericArgumentKind::AssocType;
    }
  } else if (peek_single_colon(input)) {
    input.next_tree();
    // Dropped after parsing; the constraint is kept only as the argument's tokens.
    Vec<TypeParamBound> bounds;
    if (!parse_bounds_at(input, state, true, bounds)) return false;
    argument.kind = GenericArgumentKind::Constraint;
  } else {
    if (!finish_path_type(input, state, start, path, true, fill_box(argument.type))) return false;
  }
  argument.tokens = input.since(start);
  return true;
}

}  // namespace

// Each `>` is a token of its own, so in `A<B<C>>` the inner list takes the first and the outer
// list the second. An empty list and a trailing comma are accepted.
bool parse_angle_arguments(ParseStream& input, ParseState& state, Vec<GenericArgument>& arguments) {
  if (!expect_punct(input, state, '<')) return false;
  for (;;) {
    if (input.peek_punct('>')) break;
    if (!parse_generic_argument(input, state, arguments.emplace_back())) return false;
    if (input.peek_punct('>')) break;
    if (!input.peek_punct(',')) return state.fail(input, Message::ExpectedCommaOrClosingAngle);
    input.next_tree();
  }
  input.next_tree();
  return true;
}

bool parse_segment_at(ParseStream& input, ParseState& state, PathStyle style, PathSegment& segment) {
  const Token* start = input.position();
  if (!peek_segment_ident(input, style)) return state.fail(input, Message::ExpectedIdentifier);
  segment.ident = input.next_tree();
  if (style != PathStyle::Mod) {
    // With `::` at trees 0 and 1, the `<` is tree 2.
    bool turbofish = peek_path_sep(input) && input.peek_punct('<', 2);
    // A bare `<` opens arguments only in PathStyle::Type; in other styles it is left for the
    // caller, and PathStyle::Mod takes no arguments at all. `<=` is a comparison, so it never
    // opens a list.
    if (turbofish || (style == PathStyle::Type && input.peek_punct('<') && !input.peek_punct_seq("<="))) {
      if (turbofish) skip_puncts(input, "::");
      segment.arguments_kind = PathArgumentsKind::AngleBracketed;
      if (!parse_angle_arguments(input, state, segment.arguments)) return false;
    } else if (style == PathStyle::Type && input.peek_group(Delimiter::Parenthesis)) {
      if (!parse_parenthesized_arguments(input, state, segment)) return false;
    }
  }
  segment.tokens = input.since(start);
  return true;
}

bool parse_more_segments(ParseStream& input, ParseState& state, PathStyle style, Path& path) {
  while (peek_path_sep(input)) {
    // `::<` right after arguments would give one segment two lists.
    if (input.peek_punct('<', 2)) return state.fail(input, Message::UnexpectedToken);
    skip_puncts(input, "::");
    if (!parse_segment_at(input, state, style, path.segments.emplace_back())) return false;
  }
  return true;
}

bool parse_path_at(ParseStream& input, ParseState& state, PathStyle style, Path& path) {
  // Taken before the leading `::`, so the path's tokens include it.
  const Token* start = input.position();
  if (peek_path_sep(input)) {
    path.leading_colon = true;
    skip_puncts(input, "::");
  }
  reserve_segments(input, path);
  if (!parse_segment_at(input, state, style, path.segments.emplace_back())) return false;
  if (!parse_more_segments(input, state, style, path)) return false;
  path.tokens = input.since(start);
  return true;
}

// The caller must have seen the opening `<`, which is consumed unchecked. Segments of the trait
// and those after `>` end up in one list: `<T as a::Trait>::Item` gives `a`, `Trait`, `Item` with
// a position of 2, the number of segments that belong to the trait. The position must be read
// before the later segments are added.
bool parse_qualified_path(ParseStream& input, ParseState& state, PathStyle style, Optional<QSelf>& qself,
                          Path& path) {
  input.next_tree();
  QSelf& self = qself.emplace();
  if (!parse_type_at(input, state, true, fill_box(self.type))) return false;
  if (input.peek_keyword("as")) {
    input.next_tree();
    if (!parse_path_at(input, state, PathStyle::Type, path)) return false;
    self.position = path.segments.size();
  }
  if (!expect_punct(input, state, '>')) return false;
  if (!peek_path_sep(input)) return state.fail(input, Message::ExpectedPathSeparator);
  skip_puncts(input, "::");
  return parse_segment_at(input, state, style, path.segments.emplace_back()) &&
         parse_more_segments(input, state, style, path);
}

bool peek_bound_start(const ParseStream& input) {
  return input.peek_lifetime() || input.peek_punct('?') || input.peek_group(Delimiter::Parenthesis) ||
         input.peek_group(Delimiter::None) || input.peek_keyword("for") || peek_path_sep(input) ||
         peek_segment_ident(input, PathStyle::Type);
}

// The caller must have peeked `for`, which is consumed unchecked and included in `lifetimes`. Only
// plain lifetimes are allowed: in `for<'a: 'b>` the colon fails. `for<>` and a trailing comma
// pass.
bool parse_bound_lifetimes(ParseStream& input, ParseState& state, TokenSlice& lifetimes) {
  const Token* start = input.position();
  input.next_tree();
  if (!expect_punct(input, state, '<')) return false;
  while (!input.peek_punct('>')) {
    if (!input.peek_lifetime()) return state.fail(input, Message::ExpectedLifetime);
    input.take_lifetime();
    if (input.peek_punct('>')) break;
    if (!input.peek_punct(',')) return state.fail(input, Message::ExpectedCommaOrClosingAngle);
    input.next_tree();
  }
  input.next_tree();
  lifetimes = input.since(start);
  return true;
}

// Can't fail: it stops at the first thing that isn't a lifetime. A trailing `+` is consumed, as in
// `'a: 'b +`.
void skip_lifetime_bounds(ParseStream& input) {
  while (input.peek_lifetime()) {
    input.take_lifetime();
    if (!input.peek_punct('+')) break;
    input.next_tree();
  }
}

bool parse_bound_at(ParseStream& input, ParseState& state, TypeParamBound& bound) {
  const Token* start = input.position();
  if (input.peek_lifetime()) {
    bound.is_lifetime = true;
    bound.lifetime.emplace(input.take_lifetime());
    bound.tokens = input.since(start);
    return true;
  }
  if (input.peek_group(Delimiter::Parenthesis) || input.peek_group(Delimiter::None)) {
    // `(Trait)`, or a bound that a macro substituted: the inner bound, with
    // the group's tokens.
    NestingLevel level(state);
    if (level.too_deep()) return nested_too_deeply(input, state);
    ParseStream inner = group_contents(input.next_tree());
    if (!parse_bound_at(inner, state, bound)) return false;
    // The group must hold exactly one bound, so `(A + B)` fails at the `+`.
    if (!expect_end(inner, state)) return false;
    // Replaces the tokens that the inner call set, which lack the group around them.
    bound.tokens = input.since(start);
    return true;
  }
  // The order is fixed: `?for<'a> Trait` parses, while in `for<'a> ?Trait` the path parser meets
  // the `?` and fails.
  if (input.peek_punct('?')) {
    input.next_tree();
    bound.modifier = TraitBoundModifier::Maybe;
  }
  if (input.peek_keyword("for") && !parse_bound_lifetimes(input, state, bound.lifetimes)) return false;
  if (!parse_path_at(input, state, PathStyle::Type, bound.path)) return false;
  bound.tokens = input.since(start);
  return true;
}

bool parse_bounds_at(ParseStream& input, ParseState& state, bool allow_plus, Vec<TypeParamBound>& bounds) {
  // Testing before each bound lets the list be empty, as in `T:`, or end in a `+`. With allow_plus
  // false at most one bound is read and a following `+` stays in the input.
  while (peek_bound_start(input)) {
    if (!parse_bound_at(input, state, bounds.emplace_back())) return false;
    if (!allow_plus || !input.peek_punct('+')) break;
    input.next_tree();
  }
  return true;
}

bool parse_const_value(ParseStream& input) {
  // The block is taken as a single tree; its contents aren't parsed.
  if (input.peek_group(Delimiter::Brace)) {
    input.next_tree();
    return true;
  }
  return parse_literal_expr(input);
}

}  // namespace grammar

// True only for a bare name: `::x`, `x<T>` and `a::x` all fail for the word `x`.
bool Path::is_ident(Str word) const {
  return !leading_colon && segments.size() == 1 && segments[0].arguments_kind == PathArgumentsKind::None &&
         segments[0].ident != nullptr && segments[0].ident->text == word;
}

Status parse_turbofish(ParseStream& input) {
  if (!grammar::peek_path_sep(input)) return Status::success();
  // All the work is done on the fork, so `input` moves only on success. Having no `::` is also a
  // success and consumes nothing, whereas a `::` without `<` is an error. The arguments themselves
  // are dropped.
  ParseStream fork = input.fork();
  grammar::skip_puncts(fork, "::");
  if (!fork.peek_punct('<')) return fork.error(Message::ExpectedOpeningAngle);
  grammar::ParseState state;
  Vec<GenericArgument> arguments;
  if (!grammar::parse_angle_arguments(fork, state, arguments)) return marrowkit::move(state.error);
  input.advance_to(fork);
  return Status::success();
}

}  // namespace marrowkit::syntax
