// Types: one parser per form, chosen by the first token.

#include "syntax/grammar.h"

namespace marrowkit::syntax {

namespace grammar {

namespace {

// Each parser fills `ty`, which the caller passes in empty: the node is built
// where it will live rather than returned, and moved, at every return and
// every failed step.

bool parse_reference_type(ParseStream& input, ParseState& state, Type& ty) {
  // The `&` is consumed before the optional lifetime and `mut`, so for `&'a mut T` the node holds
  // `'a`, is_mut and a single element for `T`.
  ty.kind = TypeKind::Reference;
  input.next_tree();
  if (input.peek_lifetime()) ty.lifetime.emplace(input.take_lifetime());
  if (input.peek_keyword("mut")) {
    input.next_tree();
    ty.is_mut = true;
  }
  // With allow_plus false, `&A + B` reads `A` as the referent and leaves the `+` unread for the
  // caller.
  return parse_type_at(input, state, false, ty.elems.emplace_back());
}

bool parse_pointer_type(ParseStream& input, ParseState& state, Type& ty) {
  ty.kind = TypeKind::Ptr;
  input.next_tree();
  Lookahead lookahead(input);
  bool is_const = lookahead.peek_keyword("const");
  ty.is_mut = !is_const && lookahead.peek_keyword("mut");
  // One of the two keywords must follow the `*`: `*const T` leaves is_mut false, `*mut T` sets it,
  // and a plain `*T` fails here.
  if (!is_const && !ty.is_mut) return state.fail(lookahead);
  input.next_tree();
  return parse_type_at(input, state, false, ty.elems.emplace_back());
}

// `()`, `(T)` or `(A, B, ...)`; the group is next.
bool parse_parenthesized_type(ParseStream& input, ParseState& state, Type& ty) {
  ParseStream inner = group_contents(input.next_tree());
  // Tuple is the provisional kind. It is right for `()` and for a list with a comma; a lone type
  // without one becomes Paren below.
  ty.kind = TypeKind::Tuple;
  if (inner.is_empty()) return true;
  if (!parse_type_at(inner, state, true, ty.elems.emplace_back())) return false;
  if (inner.is_empty()) {
    ty.kind = TypeKind::Paren;
    return true;
  }
  for (;;) {
    if (!expect_punct(inner, state, ',')) return false;
    // The comma has been read by now, so `(T,)` leaves here still a Tuple with one element, while
    // `(T)` never entered the loop.
    if (inner.is_empty()) break;
    // The reference into `elems` stays valid during the call because nothing is added to this
    // node's own `elems` until the nested parse returns.
    if (!parse_type_at(inner, state, true, ty.elems.emplace_back())) return false;
    if (inner.is_empty()) break;
  }
  return true;
}

// `[T]` or `[T; N]`; the group is next.
bool parse_bracketed_type(ParseStream& input, ParseState& state, Type& ty) {
  ParseStream inner = group_contents(input.next_tree());
  ty.kind = TypeKind::Slice;
  if (!parse_type_at(inner, state, true, ty.elems.emplace_back())) return false;
  if (inner.is_empty()) return true;
  if (!expect_punct(inner, state, ';')) return false;
  // The kind changes to Array only after a length is known to be there, so `[T;]` fails at this
  // point.
  if (inner.is_empty()) return state.fail(inner, Message::ExpectedExpression);
  ty.kind = TypeKind::Array;
  // The length is kept as raw tokens and not parsed: for `[u8; 2 + 2]` that is `2 + 2`.
  ty.extra = inner.remaining();
  return true;
}

// A type that a macro substituted arrives in an invisible group.
bool parse_invisible_group_type(ParseStream& input, ParseState& state, Type& ty) {
  ParseStream inner = group_contents(input.next_tree());
  ty.kind = TypeKind::Group;
  // A `+` may be allowed here whatever the outer caller permits, since the bounds cannot run past
  // the end of the group.
  if (!parse_type_at(inner, state, true, ty.elems.emplace_back())) return false;
  return expect_end(inner, state);
}

// `for<'a> unsafe extern "C" fn(A, name: B) -> C`.
bool parse_bare_fn_type(ParseStream& input, ParseState& state, Type& ty) {
  ty.kind = TypeKind::BareFn;
  if (input.peek_keyword("for")) {
    // The bound lifetimes are read only to get past them. The local slice is dropped, but they
    // remain in the type's `tokens`, which parse_type_at records from the first token.
    TokenSlice lifetimes;
    if (!parse_bound_lifetimes(input, state, lifetimes)) return false;
  }
  // `unsafe`, `extern` and the ABI string leave no mark on the node's other fields; code that
  // needs them must look in its `tokens`.
  if (input.peek_keyword("unsafe")) input.next_tree();
  if (input.peek_keyword("extern")) {
    input.next_tree();
    if (input.peek_string_literal()) input.next_tree();
  }
  if (!input.peek_keyword("fn")) return state.fail(input.expected("fn"));
  input.next_tree();
  const Token* group = expect_group(input, state, Delimiter::Parenthesis);
  if (group == nullptr) return false;
  ParseStream inner = group_contents(group);
  while (!inner.is_empty()) {
    // Attributes on a parameter are parsed so that errors in them are reported, then dropped with
    // this local.
    Vec<Attribute> attrs;
    if (!parse_outer_attributes_at(inner, state, attrs)) return false;
    if (inner.peek_any_ident() && peek_single_colon(inner, 1)) {
      // A parameter name and its colon.
      inner.next_tree();
      inner.next_tree();
    }
    // A variadic adds no element, so `fn(A, ...)` yields one entry in `elems`.
    if (inner.peek_punct_seq("...")) {
      // A C variadic; the compiler has already checked that it comes last.
      skip_puncts(inner, "...");
    } else if (!parse_type_at(inner, state, true, ty.elems.emplace_back())) {
      return false;
    }
    // `fn(A)` ends here; `fn(A,)` reads its comma below and ends at the loop's own test.
    if (inner.is_empty()) break;
    if (!expect_punct(inner, state, ',')) return false;
  }
  if (input.peek_punct_seq("->")) {
    skip_puncts(input, "->");
    const Token* output_start = input.position();
    // The return type is parsed to check it and to find where it ends, and just its tokens are
    // kept. Since `extra` holds an array's length in the other case, readers must check `kind`
    // first. Without `->` it stays as the caller passed it.
    Type output;
    if (!parse_type_at(input, state, false, output)) return false;
    ty.extra = input.since(output_start);
  }
  return true;
}

// `dyn A + B` or `impl A + B`; the keyword is next.
bool parse_bounded_type(ParseStream& input, ParseState& state, TypeKind kind, bool allow_plus, Type& ty) {
  ty.kind = kind;
  input.next_tree();
  if (!parse_bounds_at(input, state, allow_plus, ty.bounds)) return false;
  // A keyword with no bound after it is refused here, so a node of these kinds that parses has at
  // least one bound.
  if (ty.bounds.empty()) return state.fail(input, Message::ExpectedTraitBound);
  return true;
}

bool parse_path_type(ParseStream& input, ParseState& state, bool allow_plus, Type& ty) {
  // Taken before a leading `::`, so that the recorded tokens include it.
  const Token* start = input.position();
  Path path;
  if (peek_path_sep(input)) {
    path.leading_colon = true;
    skip_puncts(input, "::");
  }
  reserve_segments(input, path);
  if (!parse_segment_at(input, state, PathStyle::Type, path.segments.emplace_back())) return false;
  return finish_path_type(input, state, start, path, allow_plus, ty);
}

// Looks at the next tree without consuming it, as each parser expects to find its own first token
// still there. Forms that are a single token, `!` and `_`, are finished here. What matches no
// case, such as a brace group or a literal, reaches the error at the end.
bool parse_type_by_first_token(ParseStream& input, ParseState& state, bool allow_plus, Type& ty) {
  const Token* next = input.peek_tree();
  if (next == nullptr) return state.fail(input, Message::ExpectedType);
  switch (next->kind) {
    case TokenKind::Group:
      switch (next->delimiter) {
        case Delimiter::Parenthesis:
          return parse_parenthesized_type(input, state, ty);
        case Delimiter::Bracket:
          return parse_bracketed_type(input, state, ty);
        case Delimiter::None:
          return parse_invisible_group_type(input, state, ty);
        case Delimiter::Brace:
          break;
      }
      break;
    case TokenKind::Punct:
      if (next->is_punct('&')) return parse_reference_type(input, state, ty);
      if (next->is_punct('*')) return parse_pointer_type(input, state, ty);
      // A qualified path does not go through finish_path_type, so allow_plus has no effect on it
      // and a following `+` or `!` is not looked at here.
      if (next->is_punct('<')) {
        ty.kind = TypeKind::Path;
        return parse_qualified_path(input, state, PathStyle::Type, ty.qself, ty.path);
      }
      if (next->is_punct('!')) {
        input.next_tree();
        ty.kind = TypeKind::Never;
        return true;
      }
      if (peek_path_sep(input)) return parse_path_type(input, state, allow_plus, ty);
      break;
    case TokenKind::Ident:
      // `_` and the keywords are tested before the path case, so that each selects its own form.
      if (next->text == "_") {
        input.next_tree();
        ty.kind = TypeKind::Infer;
        return true;
      }
      if (next->text == "fn" || next->text == "unsafe" || next->text == "extern" || next->text == "for") {
        return parse_bare_fn_type(input, state, ty);
      }
      if (next->text == "dyn") return parse_bounded_type(input, state, TypeKind::TraitObject, allow_plus, ty);
      if (next->text == "impl") return parse_bounded_type(input, state, TypeKind::ImplTrait, allow_plus, ty);
      if (peek_segment_ident(input, PathStyle::Type)) return parse_path_type(input, state, allow_plus, ty);
      break;
    case TokenKind::Literal:
      break;
  }
  return state.fail(input, Message::ExpectedType);
}

}  // namespace

// The nested types in this file are parsed through this function, so the level counts their depth:
// `&[T]` enters it three times. The guard must live until the return, which is why it is a named
// local. `tokens` is set only on success; after a failure `ty` may be partly filled.
bool parse_type_at(ParseStream& input, ParseState& state, bool allow_plus, Type& ty) {
  NestingLevel level(state);
  if (level.too_deep()) return nested_too_deeply(input, state);
  const Token* start = input.position();
  if (!parse_type_by_first_token(input, state, allow_plus, ty)) return false;
  ty.tokens = input.since(start);
  return true;
}

// Continues a path whose first segment the caller has already read into `path`, with `start` at
// the path's first token. It sets `ty.tokens` itself for callers that do not come through
// parse_type_at. The contents of `path` are handed over to the node.
bool finish_path_type(ParseStream& input, ParseState& state, const Token* start, Path& path, bool allow_plus,
                      Type& ty) {
  if (!parse_more_segments(input, state, PathStyle::Type, path)) return false;
  // Recorded before the `!` is looked at, so for `m!(x)` the path covers `m` while the type's
  // tokens cover the whole call.
  path.tokens = input.since(start);
  ty.kind = TypeKind::Path;
  const Token* bang = input.peek_tree();
  const Token* after_bang = input.peek_tree(1);
  // Both trees are checked before either is consumed. An invisible group after `!` does not make a
  // macro call, so the `!` is then left unread.
  if (bang != nullptr && bang->is_punct('!') && after_bang != nullptr && after_bang->is_group() &&
      !after_bang->is_group(Delimiter::None)) {
    input.next_tree();
    input.next_tree();
    ty.kind = TypeKind::Macro;
  } else if (allow_plus && input.peek_punct('+')) {
    // A trait object without `dyn`, as older editions write it.
    ty.kind = TypeKind::TraitObject;
    // The path already read becomes the first bound: `A + B` gives the bounds `A` and `B`, and
    // `ty.path` stays empty. `first` must not be used after parse_bounds_at, which may grow the
    // vector and move its elements.
    TypeParamBound& first = ty.bounds.emplace_back();
    first.tokens = path.tokens;
    first.path.take(path);
    input.next_tree();
    if (!parse_bounds_at(input, state, true, ty.bounds)) return false;
    ty.tokens = input.since(start);
    return true;
  }
  ty.path.take(path);
  ty.tokens = input.since(start);
  return true;
}

}  // namespace grammar

Status parse_type_into(ParseStream& input, bool allow_bounds, Type& ty) {
  grammar::ParseState state;
  // Tokens after the type are not an error: they stay in `input` for the caller to check.
  if (!grammar::parse_type_at(input, state, allow_bounds, ty)) return marrowkit::move(state.error);
  return Status::success();
}

}  // namespace marrowkit::syntax
