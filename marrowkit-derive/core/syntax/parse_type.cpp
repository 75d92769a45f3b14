// Types: one parser per form, chosen by the first token.

#include "syntax/grammar.h"

namespace marrowkit::syntax {

namespace grammar {

namespace {

// Each parser fills `ty`, which the caller passes in empty: the node is built
// where it will live rather than returned, and moved, at every return and
// every failed step.

Status parse_reference_type(ParseStream& input, Nesting& nesting, Type& ty) {
  ty.kind = TypeKind::Reference;
  input.next_tree();
  if (input.peek_lifetime()) {
    MK_TRY_ASSIGN(ty.lifetime, input.parse_lifetime());
  }
  if (input.peek_keyword("mut")) {
    input.next_tree();
    ty.is_mut = true;
  }
  return parse_type_at(input, nesting, false, ty.elems.emplace_back());
}

Status parse_pointer_type(ParseStream& input, Nesting& nesting, Type& ty) {
  ty.kind = TypeKind::Ptr;
  input.next_tree();
  Lookahead lookahead(input);
  bool is_const = lookahead.peek_keyword("const");
  ty.is_mut = !is_const && lookahead.peek_keyword("mut");
  if (!is_const && !ty.is_mut) return lookahead.error();
  input.next_tree();
  return parse_type_at(input, nesting, false, ty.elems.emplace_back());
}

// `()`, `(T)` or `(A, B, ...)`.
Status parse_parenthesized_type(ParseStream& input, Nesting& nesting, Type& ty) {
  MK_TRY_ASSIGN(GroupContents group, input.parse_group(Delimiter::Parenthesis));
  ParseStream& inner = group.contents;
  ty.kind = TypeKind::Tuple;
  if (inner.is_empty()) return Status::success();
  MK_TRY(parse_type_at(inner, nesting, true, ty.elems.emplace_back()));
  if (inner.is_empty()) {
    ty.kind = TypeKind::Paren;
    return Status::success();
  }
  for (;;) {
    MK_TRY(inner.parse_punct(','));
    if (inner.is_empty()) break;
    MK_TRY(parse_type_at(inner, nesting, true, ty.elems.emplace_back()));
    if (inner.is_empty()) break;
  }
  return Status::success();
}

// `[T]` or `[T; N]`.
Status parse_bracketed_type(ParseStream& input, Nesting& nesting, Type& ty) {
  MK_TRY_ASSIGN(GroupContents group, input.parse_group(Delimiter::Bracket));
  ParseStream& inner = group.contents;
  ty.kind = TypeKind::Slice;
  MK_TRY(parse_type_at(inner, nesting, true, ty.elems.emplace_back()));
  if (inner.is_empty()) return Status::success();
  MK_TRY(inner.parse_punct(';'));
  if (inner.is_empty()) return inner.error(Message::ExpectedExpression);
  ty.kind = TypeKind::Array;
  ty.extra = inner.remaining();
  return Status::success();
}

// A type that a macro substituted arrives in an invisible group.
Status parse_invisible_group_type(ParseStream& input, Nesting& nesting, Type& ty) {
  const Token* group = input.next_tree();
  ty.kind = TypeKind::Group;
  ParseStream inner(TokenSlice::contents(group), group->close);
  MK_TRY(parse_type_at(inner, nesting, true, ty.elems.emplace_back()));
  return inner.expect_end();
}

// `<Q as Trait>::rest` or `<Q>::rest`.
Status parse_qualified_path_type(ParseStream& input, Nesting& nesting, Type& ty) {
  input.next_tree();
  Type self_type;
  MK_TRY(parse_type_at(input, nesting, true, self_type));
  ty.kind = TypeKind::Path;
  size_t position = 0;
  if (input.peek_keyword("as")) {
    input.next_tree();
    MK_TRY(parse_path_at(input, nesting, PathStyle::Type, ty.path));
    position = ty.path.segments.size();
  }
  MK_TRY(input.parse_punct('>'));
  if (!peek_path_sep(input)) return input.error(Message::ExpectedPathSeparator);
  skip_puncts(input, "::");
  MK_TRY(parse_segment_at(input, nesting, PathStyle::Type, ty.path.segments.emplace_back()));
  MK_TRY(parse_more_segments(input, nesting, PathStyle::Type, ty.path));
  ty.qself = QSelf{Boxed<Type>(marrowkit::move(self_type)), position};
  return Status::success();
}

// `for<'a> unsafe extern "C" fn(A, name: B) -> C`.
Status parse_bare_fn_type(ParseStream& input, Nesting& nesting, Type& ty) {
  ty.kind = TypeKind::BareFn;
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
    Vec<Attribute> attrs;
    MK_TRY(parse_outer_attributes(inner, attrs));
    if (inner.peek_any_ident() && peek_single_colon(inner, 1)) {
      // A parameter name and its colon.
      inner.next_tree();
      inner.next_tree();
    }
    if (inner.peek_punct_seq("...")) {
      // A C variadic; the compiler has already checked that it comes last.
      skip_puncts(inner, "...");
    } else {
      MK_TRY(parse_type_at(inner, nesting, true, ty.elems.emplace_back()));
    }
    if (inner.is_empty()) break;
    MK_TRY(inner.parse_punct(','));
  }
  if (input.peek_punct_seq("->")) {
    skip_puncts(input, "->");
    const Token* output_start = input.position();
    Type output;
    MK_TRY(parse_type_at(input, nesting, false, output));
    ty.extra = input.since(output_start);
  }
  return Status::success();
}

// `dyn A + B` or `impl A + B`; the keyword is next.
Status parse_bounded_type(ParseStream& input, Nesting& nesting, TypeKind kind, bool allow_plus, Type& ty) {
  ty.kind = kind;
  input.next_tree();
  MK_TRY(parse_bounds_at(input, nesting, allow_plus, ty.bounds));
  if (ty.bounds.empty()) return input.error(Message::ExpectedTraitBound);
  return Status::success();
}

Status parse_path_type(ParseStream& input, Nesting& nesting, bool allow_plus, Type& ty) {
  const Token* start = input.position();
  Path path;
  if (peek_path_sep(input)) {
    path.leading_colon = true;
    skip_puncts(input, "::");
  }
  reserve_segments(input, path);
  MK_TRY(parse_segment_at(input, nesting, PathStyle::Type, path.segments.emplace_back()));
  return finish_path_type(input, nesting, start, marrowkit::move(path), allow_plus, ty);
}

Status parse_type_by_first_token(ParseStream& input, Nesting& nesting, bool allow_plus, Type& ty) {
  const Token* next = input.peek_tree();
  if (next == nullptr) return input.error(Message::ExpectedType);
  switch (next->kind) {
    case TokenKind::Group:
      switch (next->delimiter) {
        case Delimiter::Parenthesis:
          return parse_parenthesized_type(input, nesting, ty);
        case Delimiter::Bracket:
          return parse_bracketed_type(input, nesting, ty);
        case Delimiter::None:
          return parse_invisible_group_type(input, nesting, ty);
        case Delimiter::Brace:
          break;
      }
      break;
    case TokenKind::Punct:
      if (next->is_punct('&')) return parse_reference_type(input, nesting, ty);
      if (next->is_punct('*')) return parse_pointer_type(input, nesting, ty);
      if (next->is_punct('<')) return parse_qualified_path_type(input, nesting, ty);
      if (next->is_punct('!')) {
        input.next_tree();
        ty.kind = TypeKind::Never;
        return Status::success();
      }
      if (peek_path_sep(input)) return parse_path_type(input, nesting, allow_plus, ty);
      break;
    case TokenKind::Ident:
      if (next->text == "_") {
        input.next_tree();
        ty.kind = TypeKind::Infer;
        return Status::success();
      }
      if (next->text == "fn" || next->text == "unsafe" || next->text == "extern" || next->text == "for") {
        return parse_bare_fn_type(input, nesting, ty);
      }
      if (next->text == "dyn")
        return parse_bounded_type(input, nesting, TypeKind::TraitObject, allow_plus, ty);
      if (next->text == "impl")
        return parse_bounded_type(input, nesting, TypeKind::ImplTrait, allow_plus, ty);
      if (peek_segment_ident(input, PathStyle::Type)) return parse_path_type(input, nesting, allow_plus, ty);
      break;
    case TokenKind::Literal:
      break;
  }
  return input.error(Message::ExpectedType);
}

}  // namespace

Status parse_type_at(ParseStream& input, Nesting& nesting, bool allow_plus, Type& ty) {
  NestingLevel level(nesting);
  if (level.too_deep()) return nested_too_deeply(input);
  const Token* start = input.position();
  MK_TRY(parse_type_by_first_token(input, nesting, allow_plus, ty));
  ty.tokens = input.since(start);
  return Status::success();
}

Status finish_path_type(ParseStream& input, Nesting& nesting, const Token* start, Path path, bool allow_plus,
                        Type& ty) {
  MK_TRY(parse_more_segments(input, nesting, PathStyle::Type, path));
  path.tokens = input.since(start);
  ty.kind = TypeKind::Path;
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
    return Status::success();
  }
  ty.path = marrowkit::move(path);
  ty.tokens = input.since(start);
  return Status::success();
}

}  // namespace grammar

Result<Type> parse_type(ParseStream& input) {
  grammar::Nesting nesting;
  Type ty;
  MK_TRY(grammar::parse_type_at(input, nesting, true, ty));
  return ty;
}

Result<Type> parse_type_no_bounds(ParseStream& input) {
  grammar::Nesting nesting;
  Type ty;
  MK_TRY(grammar::parse_type_at(input, nesting, false, ty));
  return ty;
}

}  // namespace marrowkit::syntax
