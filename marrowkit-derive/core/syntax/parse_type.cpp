// Types: one parser per form, chosen by the first token.

#include "syntax/grammar.h"

namespace marrowkit::syntax {

namespace grammar {

namespace {

Type type_of_kind(TypeKind kind) {
  Type ty;
  ty.kind = kind;
  return ty;
}

Result<Type> parse_reference_type(ParseStream& input, Nesting& nesting) {
  Type ty = type_of_kind(TypeKind::Reference);
  input.next_tree();
  if (input.peek_lifetime()) {
    MK_TRY_ASSIGN(ty.lifetime, input.parse_lifetime());
  }
  if (input.peek_keyword("mut")) {
    input.next_tree();
    ty.is_mut = true;
  }
  MK_TRY_ASSIGN(Type elem, parse_type_at(input, nesting, false));
  ty.elems.push_back(marrowkit::move(elem));
  return ty;
}

Result<Type> parse_pointer_type(ParseStream& input, Nesting& nesting) {
  Type ty = type_of_kind(TypeKind::Ptr);
  input.next_tree();
  Lookahead lookahead(input);
  bool is_const = lookahead.peek_keyword("const");
  ty.is_mut = !is_const && lookahead.peek_keyword("mut");
  if (!is_const && !ty.is_mut) return lookahead.error();
  input.next_tree();
  MK_TRY_ASSIGN(Type elem, parse_type_at(input, nesting, false));
  ty.elems.push_back(marrowkit::move(elem));
  return ty;
}

// `()`, `(T)` or `(A, B, ...)`.
Result<Type> parse_parenthesized_type(ParseStream& input, Nesting& nesting) {
  MK_TRY_ASSIGN(GroupContents group, input.parse_group(Delimiter::Parenthesis));
  ParseStream& inner = group.contents;
  Type ty = type_of_kind(TypeKind::Tuple);
  if (inner.is_empty()) return ty;
  MK_TRY_ASSIGN(Type first, parse_type_at(inner, nesting, true));
  ty.elems.push_back(marrowkit::move(first));
  if (inner.is_empty()) {
    ty.kind = TypeKind::Paren;
    return ty;
  }
  for (;;) {
    MK_TRY(inner.parse_punct(','));
    if (inner.is_empty()) break;
    MK_TRY_ASSIGN(Type elem, parse_type_at(inner, nesting, true));
    ty.elems.push_back(marrowkit::move(elem));
    if (inner.is_empty()) break;
  }
  return ty;
}

// `[T]` or `[T; N]`.
Result<Type> parse_bracketed_type(ParseStream& input, Nesting& nesting) {
  MK_TRY_ASSIGN(GroupContents group, input.parse_group(Delimiter::Bracket));
  ParseStream& inner = group.contents;
  MK_TRY_ASSIGN(Type elem, parse_type_at(inner, nesting, true));
  Type ty = type_of_kind(TypeKind::Slice);
  ty.elems.push_back(marrowkit::move(elem));
  if (inner.is_empty()) return ty;
  MK_TRY(inner.parse_punct(';'));
  if (inner.is_empty()) return inner.error(Message::ExpectedExpression);
  ty.kind = TypeKind::Array;
  ty.extra = inner.remaining();
  return ty;
}

// A type that a macro substituted arrives in an invisible group.
Result<Type> parse_invisible_group_type(ParseStream& input, Nesting& nesting) {
  const Token* group = input.next_tree();
  MK_TRY_ASSIGN(Type elem,
                parse_all<Type>(TokenSlice::contents(group), group->close,
                                [&](ParseStream& inner) { return parse_type_at(inner, nesting, true); }));
  Type ty = type_of_kind(TypeKind::Group);
  ty.elems.push_back(marrowkit::move(elem));
  return ty;
}

// `<Q as Trait>::rest` or `<Q>::rest`.
Result<Type> parse_qualified_path_type(ParseStream& input, Nesting& nesting) {
  input.next_tree();
  MK_TRY_ASSIGN(Type self_type, parse_type_at(input, nesting, true));
  Type ty = type_of_kind(TypeKind::Path);
  size_t position = 0;
  if (input.peek_keyword("as")) {
    input.next_tree();
    MK_TRY_ASSIGN(ty.path, parse_path_at(input, nesting, PathStyle::Type));
    position = ty.path.segments.size();
  }
  MK_TRY(input.parse_punct('>'));
  if (!peek_path_sep(input)) return input.error(Message::ExpectedPathSeparator);
  skip_puncts(input, "::");
  MK_TRY_ASSIGN(PathSegment segment, parse_segment_at(input, nesting, PathStyle::Type));
  ty.path.segments.push_back(marrowkit::move(segment));
  MK_TRY(parse_more_segments(input, nesting, PathStyle::Type, ty.path));
  ty.qself = QSelf{Boxed<Type>(marrowkit::move(self_type)), position};
  return ty;
}

// `for<'a> unsafe extern "C" fn(A, name: B) -> C`.
Result<Type> parse_bare_fn_type(ParseStream& input, Nesting& nesting) {
  Type ty = type_of_kind(TypeKind::BareFn);
  if (input.peek_keyword("for")) MK_TRY(parse_bound_lifetimes(input));
  if (input.peek_keyword("unsafe")) input.next_tree();
  if (input.peek_keyword("extern")) {
    input.next_tree();
    ParseStream abi = input.fork();
    if (abi.parse_string_literal()) input.advance_to(abi);
  }
  MK_TRY(input.parse_keyword("fn"));
  MK_TRY_ASSIGN(GroupContents group, input.parse_group(Delimiter::Parenthesis));
  ParseStream& inner = group.contents;
  while (!inner.is_empty()) {
    MK_TRY(parse_outer_attributes(inner));
    if (inner.peek_any_ident() && peek_single_colon(inner, 1)) {
      // A parameter name and its colon.
      inner.next_tree();
      inner.next_tree();
    }
    if (inner.peek_punct_seq("...")) {
      // A C variadic; the compiler has already checked that it comes last.
      skip_puncts(inner, "...");
    } else {
      MK_TRY_ASSIGN(Type param, parse_type_at(inner, nesting, true));
      ty.elems.push_back(marrowkit::move(param));
    }
    if (inner.is_empty()) break;
    MK_TRY(inner.parse_punct(','));
  }
  if (input.peek_punct_seq("->")) {
    skip_puncts(input, "->");
    const Token* output_start = input.position();
    MK_TRY(parse_type_at(input, nesting, false));
    ty.extra = input.since(output_start);
  }
  return ty;
}

// `dyn A + B` or `impl A + B`; the keyword is next.
Result<Type> parse_bounded_type(ParseStream& input, Nesting& nesting, TypeKind kind, bool allow_plus) {
  Type ty = type_of_kind(kind);
  input.next_tree();
  MK_TRY(parse_bounds_at(input, nesting, allow_plus, ty.bounds));
  if (ty.bounds.empty()) return input.error(Message::ExpectedTraitBound);
  return ty;
}

Result<Type> parse_path_type(ParseStream& input, Nesting& nesting, bool allow_plus) {
  const Token* start = input.position();
  Path path;
  if (peek_path_sep(input)) {
    path.leading_colon = true;
    skip_puncts(input, "::");
  }
  reserve_segments(input, path);
  MK_TRY_ASSIGN(PathSegment first, parse_segment_at(input, nesting, PathStyle::Type));
  path.segments.push_back(marrowkit::move(first));
  return finish_path_type(input, nesting, start, marrowkit::move(path), allow_plus);
}

Result<Type> parse_type_by_first_token(ParseStream& input, Nesting& nesting, bool allow_plus) {
  const Token* next = input.peek_tree();
  if (next == nullptr) return input.error(Message::ExpectedType);
  switch (next->kind) {
    case TokenKind::Group:
      switch (next->delimiter) {
        case Delimiter::Parenthesis:
          return parse_parenthesized_type(input, nesting);
        case Delimiter::Bracket:
          return parse_bracketed_type(input, nesting);
        case Delimiter::None:
          return parse_invisible_group_type(input, nesting);
        case Delimiter::Brace:
          break;
      }
      break;
    case TokenKind::Punct:
      if (next->is_punct('&')) return parse_reference_type(input, nesting);
      if (next->is_punct('*')) return parse_pointer_type(input, nesting);
      if (next->is_punct('<')) return parse_qualified_path_type(input, nesting);
      if (next->is_punct('!')) {
        input.next_tree();
        return type_of_kind(TypeKind::Never);
      }
      if (peek_path_sep(input)) return parse_path_type(input, nesting, allow_plus);
      break;
    case TokenKind::Ident:
      if (next->text == "_") {
        input.next_tree();
        return type_of_kind(TypeKind::Infer);
      }
      if (next->text == "fn" || next->text == "unsafe" || next->text == "extern" || next->text == "for") {
        return parse_bare_fn_type(input, nesting);
      }
      if (next->text == "dyn") return parse_bounded_type(input, nesting, TypeKind::TraitObject, allow_plus);
      if (next->text == "impl") return parse_bounded_type(input, nesting, TypeKind::ImplTrait, allow_plus);
      if (peek_segment_ident(input, PathStyle::Type)) return parse_path_type(input, nesting, allow_plus);
      break;
    case TokenKind::Literal:
      break;
  }
  return input.error(Message::ExpectedType);
}

}  // namespace

Result<Type> parse_type_at(ParseStream& input, Nesting& nesting, bool allow_plus) {
  NestingLevel level(nesting);
  if (level.too_deep()) return nested_too_deeply(input);
  const Token* start = input.position();
  MK_TRY_ASSIGN(Type ty, parse_type_by_first_token(input, nesting, allow_plus));
  ty.tokens = input.since(start);
  return ty;
}

Result<Type> finish_path_type(ParseStream& input, Nesting& nesting, const Token* start, Path path,
                              bool allow_plus) {
  MK_TRY(parse_more_segments(input, nesting, PathStyle::Type, path));
  path.tokens = input.since(start);
  Type ty = type_of_kind(TypeKind::Path);
  const Token* bang = input.peek_tree();
  const Token* after_bang = input.peek_tree(1);
  if (bang != nullptr && bang->is_punct('!') && after_bang != nullptr && after_bang->is_group() &&
      !after_bang->is_group(Delimiter::None)) {
    input.next_tree();
    input.next_tree();
    ty.kind = TypeKind::Macro;
  } else if (allow_plus && input.peek_punct('+')) {
    // A trait object without `dyn`, as older editions write it.
    ty.kind = TypeKind::TraitObject;
    TypeParamBound first;
    first.tokens = path.tokens;
    first.path = marrowkit::move(path);
    ty.bounds.push_back(marrowkit::move(first));
    input.next_tree();
    MK_TRY(parse_bounds_at(input, nesting, true, ty.bounds));
    ty.tokens = input.since(start);
    return ty;
  }
  ty.path = marrowkit::move(path);
  ty.tokens = input.since(start);
  return ty;
}

}  // namespace grammar

Result<Type> parse_type(ParseStream& input) {
  grammar::Nesting nesting;
  return grammar::parse_type_at(input, nesting, true);
}

Result<Type> parse_type_no_bounds(ParseStream& input) {
  grammar::Nesting nesting;
  return grammar::parse_type_at(input, nesting, false);
}

}  // namespace marrowkit::syntax
