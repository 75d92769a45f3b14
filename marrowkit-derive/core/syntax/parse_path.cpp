// Paths, their generic arguments, and trait bounds.

#include "syntax/grammar.h"

namespace marrowkit::syntax {

namespace grammar {

Error nested_too_deeply(const ParseStream& input) {
  const Token* next = input.peek_tree();
  return Error::at(next != nullptr ? next->span : input.end_span(), Message::TypeNestedTooDeeply);
}

bool peek_path_sep(const ParseStream& input, size_t n) {
  const Token* first = input.peek_tree(n);
  return first != nullptr && first->is_punct(':') && first->is_joint() && input.peek_punct(':', n + 1);
}

bool peek_single_colon(const ParseStream& input, size_t n) {
  return input.peek_punct(':', n) && !peek_path_sep(input, n);
}

bool peek_single_eq(const ParseStream& input, size_t n) {
  const Token* eq = input.peek_tree(n);
  if (eq == nullptr || !eq->is_punct('=')) return false;
  return !(eq->is_joint() && (input.peek_punct('=', n + 1) || input.peek_punct('>', n + 1)));
}

bool peek_segment_ident(const ParseStream& input, PathStyle style, size_t n) {
  const Token* t = input.peek_tree(n);
  if (t == nullptr || !t->is_ident()) return false;
  // Attribute paths take keywords too, as in `#[unsafe(no_mangle)]`.
  if (style == PathStyle::Mod || !is_reserved_word(t->text)) return true;
  return t->text == "self" || t->text == "Self" || t->text == "super" || t->text == "crate";
}

void skip_puncts(ParseStream& input, Str seq) {
  for (size_t i = 0; i < seq.size(); ++i) input.next_tree();
}

void reserve_segments(const ParseStream& input, Path& path) {
  // `a::b::C` seldom has more than four segments; a lone name has one.
  path.segments.reserve(peek_path_sep(input, 1) ? 4 : 1);
}

namespace {

// `Fn(A, B) -> C` after the segment's identifier; the group is next.
Status parse_parenthesized_arguments(ParseStream& input, Nesting& nesting, PathSegment& segment) {
  MK_TRY_ASSIGN(GroupContents group, input.parse_group(Delimiter::Parenthesis));
  ParseStream& inner = group.contents;
  while (!inner.is_empty()) {
    MK_TRY(parse_type_at(inner, nesting, true, segment.inputs.emplace_back()));
    if (inner.is_empty()) break;
    MK_TRY(inner.parse_punct(','));
  }
  if (input.peek_punct_seq("->")) {
    skip_puncts(input, "->");
    Type output;
    MK_TRY(parse_type_at(input, nesting, false, output));
    segment.output = Boxed<Type>(marrowkit::move(output));
  }
  segment.arguments_kind = PathArgumentsKind::Parenthesized;
  return Status::success();
}

// One argument of `<...>`. An identifier followed by `=` or `:` (perhaps
// after its own generic arguments) names an associated item; anything else
// is a lifetime, a const argument or a type.
// Parses one argument into `argument`, which must be empty.
Status parse_generic_argument(ParseStream& input, Nesting& nesting, GenericArgument& argument) {
  const Token* start = input.position();
  if (input.peek_lifetime()) {
    MK_TRY_ASSIGN(Lifetime lifetime, input.parse_lifetime());
    argument.kind = GenericArgumentKind::Lifetime;
    argument.lifetime = lifetime;
    argument.tokens = input.since(start);
    return Status::success();
  }
  if (input.peek_group(Delimiter::None)) {
    // An invisible group holds a type or, failing that, a const expression.
    ParseStream fork = input.fork();
    if (Type type; parse_type_at(fork, nesting, true, type)) {
      input.advance_to(fork);
      argument.type = Boxed<Type>(marrowkit::move(type));
    } else {
      input.next_tree();
      argument.kind = GenericArgumentKind::Const;
    }
    argument.tokens = input.since(start);
    return Status::success();
  }
  if (parse_const_value(input)) {
    argument.kind = GenericArgumentKind::Const;
    argument.tokens = input.since(start);
    return Status::success();
  }
  bool may_name_item = input.peek_ident() &&
                       (peek_single_eq(input, 1) || peek_single_colon(input, 1) || input.peek_punct('<', 1));
  if (!may_name_item) {
    Type type;
    MK_TRY(parse_type_at(input, nesting, true, type));
    argument.type = Boxed<Type>(marrowkit::move(type));
    argument.tokens = input.since(start);
    return Status::success();
  }
  // This branch reaches nested arguments (`A<B<C>>`) without parse_type_at,
  // so it counts its own level.
  NestingLevel level(nesting);
  if (level.too_deep()) return nested_too_deeply(input);
  PathSegment segment;
  MK_TRY(parse_segment_at(input, nesting, PathStyle::Type, segment));
  if (peek_single_eq(input)) {
    input.next_tree();
    if (parse_const_value(input)) {
      argument.kind = GenericArgumentKind::AssocConst;
    } else {
      Type type;
      MK_TRY(parse_type_at(input, nesting, true, type));
      argument.kind = GenericArgumentKind::AssocType;
      argument.type = Boxed<Type>(marrowkit::move(type));
    }
  } else if (peek_single_colon(input)) {
    input.next_tree();
    Vec<TypeParamBound> bounds;
    MK_TRY(parse_bounds_at(input, nesting, true, bounds));
    argument.kind = GenericArgumentKind::Constraint;
  } else {
    Path path;
    path.segments.push_back(marrowkit::move(segment));
    Type type;
    MK_TRY(finish_path_type(input, nesting, start, marrowkit::move(path), true, type));
    argument.type = Boxed<Type>(marrowkit::move(type));
  }
  argument.tokens = input.since(start);
  return Status::success();
}

}  // namespace

Status parse_angle_arguments(ParseStream& input, Nesting& nesting, Vec<GenericArgument>& arguments) {
  MK_TRY(input.parse_punct('<'));
  for (;;) {
    if (input.peek_punct('>')) break;
    MK_TRY(parse_generic_argument(input, nesting, arguments.emplace_back()));
    if (input.peek_punct('>')) break;
    if (!input.peek_punct(',')) return input.error(Message::ExpectedCommaOrClosingAngle);
    input.next_tree();
  }
  input.next_tree();
  return Status::success();
}

Status parse_segment_at(ParseStream& input, Nesting& nesting, PathStyle style, PathSegment& segment) {
  const Token* start = input.position();
  if (!peek_segment_ident(input, style)) return input.error(Message::ExpectedIdentifier);
  segment.ident = input.next_tree();
  if (style != PathStyle::Mod) {
    bool turbofish = peek_path_sep(input) && input.peek_punct('<', 2);
    if (turbofish || (style == PathStyle::Type && input.peek_punct('<') && !input.peek_punct_seq("<="))) {
      if (turbofish) skip_puncts(input, "::");
      segment.arguments_kind = PathArgumentsKind::AngleBracketed;
      MK_TRY(parse_angle_arguments(input, nesting, segment.arguments));
    } else if (style == PathStyle::Type && input.peek_group(Delimiter::Parenthesis)) {
      MK_TRY(parse_parenthesized_arguments(input, nesting, segment));
    }
  }
  segment.tokens = input.since(start);
  return Status::success();
}

Status parse_more_segments(ParseStream& input, Nesting& nesting, PathStyle style, Path& path) {
  while (peek_path_sep(input)) {
    // `::<` right after arguments would give one segment two lists.
    if (input.peek_punct('<', 2)) return input.error(Message::UnexpectedToken);
    skip_puncts(input, "::");
    MK_TRY(parse_segment_at(input, nesting, style, path.segments.emplace_back()));
  }
  return Status::success();
}

Status parse_path_at(ParseStream& input, Nesting& nesting, PathStyle style, Path& path) {
  const Token* start = input.position();
  if (peek_path_sep(input)) {
    path.leading_colon = true;
    skip_puncts(input, "::");
  }
  reserve_segments(input, path);
  MK_TRY(parse_segment_at(input, nesting, style, path.segments.emplace_back()));
  MK_TRY(parse_more_segments(input, nesting, style, path));
  path.tokens = input.since(start);
  return Status::success();
}

bool peek_bound_start(const ParseStream& input) {
  return input.peek_lifetime() || input.peek_punct('?') || input.peek_group(Delimiter::Parenthesis) ||
         input.peek_group(Delimiter::None) || input.peek_keyword("for") || peek_path_sep(input) ||
         peek_segment_ident(input, PathStyle::Type);
}

Result<TokenSlice> parse_bound_lifetimes(ParseStream& input) {
  const Token* start = input.position();
  MK_TRY(input.parse_keyword("for"));
  MK_TRY(input.parse_punct('<'));
  while (!input.peek_punct('>')) {
    MK_TRY(input.parse_lifetime());
    if (input.peek_punct('>')) break;
    if (!input.peek_punct(',')) return input.error(Message::ExpectedCommaOrClosingAngle);
    input.next_tree();
  }
  input.next_tree();
  return input.since(start);
}

Status parse_lifetime_bounds(ParseStream& input, Vec<Lifetime>* bounds) {
  while (input.peek_lifetime()) {
    MK_TRY_ASSIGN(Lifetime lifetime, input.parse_lifetime());
    if (bounds != nullptr) bounds->push_back(lifetime);
    if (!input.peek_punct('+')) break;
    input.next_tree();
  }
  return Status::success();
}

Status parse_bound_at(ParseStream& input, Nesting& nesting, TypeParamBound& bound) {
  const Token* start = input.position();
  if (input.peek_lifetime()) {
    MK_TRY_ASSIGN(Lifetime lifetime, input.parse_lifetime());
    bound.is_lifetime = true;
    bound.lifetime = lifetime;
    bound.tokens = input.since(start);
    return Status::success();
  }
  if (input.peek_group(Delimiter::Parenthesis) || input.peek_group(Delimiter::None)) {
    // `(Trait)`, or a bound that a macro substituted: the inner bound, with
    // the group's tokens.
    NestingLevel level(nesting);
    if (level.too_deep()) return nested_too_deeply(input);
    const Token* group = input.next_tree();
    ParseStream inner(TokenSlice::contents(group), group->close);
    MK_TRY(parse_bound_at(inner, nesting, bound));
    MK_TRY(inner.expect_end());
    bound.tokens = input.since(start);
    return Status::success();
  }
  if (input.peek_punct('?')) {
    input.next_tree();
    bound.modifier = TraitBoundModifier::Maybe;
  }
  if (input.peek_keyword("for")) {
    MK_TRY_ASSIGN(bound.lifetimes, parse_bound_lifetimes(input));
  }
  MK_TRY(parse_path_at(input, nesting, PathStyle::Type, bound.path));
  bound.tokens = input.since(start);
  return Status::success();
}

Status parse_bounds_at(ParseStream& input, Nesting& nesting, bool allow_plus, Vec<TypeParamBound>& bounds) {
  while (peek_bound_start(input)) {
    MK_TRY(parse_bound_at(input, nesting, bounds.emplace_back()));
    if (!allow_plus || !input.peek_punct('+')) break;
    input.next_tree();
  }
  return Status::success();
}

bool parse_const_value(ParseStream& input) {
  if (input.peek_group(Delimiter::Brace)) {
    input.next_tree();
    return true;
  }
  return parse_literal_expr(input);
}

}  // namespace grammar

bool Path::is_ident(Str word) const {
  return !leading_colon && segments.size() == 1 && segments[0].arguments_kind == PathArgumentsKind::None &&
         segments[0].ident != nullptr && segments[0].ident->text == word;
}

Result<Path> parse_type_path(ParseStream& input) {
  grammar::Nesting nesting;
  Path path;
  MK_TRY(grammar::parse_path_at(input, nesting, grammar::PathStyle::Type, path));
  return path;
}

Result<TypeParamBound> parse_type_param_bound(ParseStream& input) {
  grammar::Nesting nesting;
  TypeParamBound bound;
  MK_TRY(grammar::parse_bound_at(input, nesting, bound));
  return bound;
}

Status parse_turbofish(ParseStream& input) {
  if (!grammar::peek_path_sep(input)) return Status::success();
  ParseStream fork = input.fork();
  grammar::skip_puncts(fork, "::");
  if (!fork.peek_punct('<')) return fork.error(Message::ExpectedOpeningAngle);
  grammar::Nesting nesting;
  Vec<GenericArgument> arguments;
  MK_TRY(grammar::parse_angle_arguments(fork, nesting, arguments));
  input.advance_to(fork);
  return Status::success();
}

}  // namespace marrowkit::syntax
