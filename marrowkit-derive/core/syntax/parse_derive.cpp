// The derive input: a struct, enum or union declaration.

#include "syntax/grammar.h"

namespace marrowkit::syntax {

namespace {

// The number of comma-separated items in a group's contents, so that the
// list of parsed nodes is allocated once instead of growing by moves. Counted
// up to a cap: a run of stray commas, which the parse rejects at the first,
// must not make it reserve room for nodes it never builds.
size_t count_items(const ParseStream& contents) {
  // Steps by whole trees, so commas inside nested groups are not counted, but those between angle
  // brackets are. `a: T, b: U` gives 2 and `A, B,` gives 3; the result is only a reservation, so a
  // surplus or the cap of 64 changes no parse result.
  constexpr size_t MAX_RESERVED_ITEMS = 64;
  const Token* t = contents.position();
  const Token* const end = contents.end_position();
  if (t == end) return 0;
  size_t items = 1;
  for (; t < end && items < MAX_RESERVED_ITEMS; t = TokenSlice::next_tree(t)) {
    if (t->is_punct(',')) ++items;
  }
  return items;
}

// The parsers below fill the node they are given, which is empty.
bool parse_field(ParseStream& input, grammar::ParseState& state, FieldsKind kind, Field& field) {
  const Token* start = input.position();
  if (!grammar::parse_outer_attributes_at(input, state, field.attrs)) return false;
  if (!grammar::parse_visibility_at(input, state, field.vis)) return false;
  if (kind == FieldsKind::Named) {
    field.ident = grammar::expect_ident(input, state);
    if (field.ident == nullptr || !grammar::expect_punct(input, state, ':')) return false;
  }
  if (!grammar::parse_type_at(input, state, true, field.ty)) return false;
  field.tokens = input.since(start);
  return true;
}

// The fields of a `{ ... }` or `( ... )` group, which is next.
bool parse_fields(ParseStream& input, grammar::ParseState& state, FieldsKind kind, Fields& fields) {
  fields.kind = kind;
  fields.group = grammar::expect_group(input, state,
                                       kind == FieldsKind::Named ? Delimiter::Brace : Delimiter::Parenthesis);
  if (fields.group == nullptr) return false;
  ParseStream inner = grammar::group_contents(fields.group);
  fields.fields.reserve(count_items(inner));
  while (!inner.is_empty()) {
    if (!parse_field(inner, state, kind, fields.fields.emplace_back())) return false;
    if (inner.is_empty()) break;
    if (!grammar::expect_punct(inner, state, ',')) return false;
  }
  return true;
}

// An enum discriminant runs to the next `,` outside groups and outside the
// angle brackets of generic arguments (`f::<A, B>()`, `<T as Tr<A, B>>::C`).
TokenSlice skip_discriminant(ParseStream& input) {
  const Token* start = input.position();
  uint32_t angle_depth = 0;
  const Token* before = nullptr;
  const Token* before_that = nullptr;
  bool previous_lt_opened = false;
  // Walks whole trees, so only angle brackets need a depth. In `f::<A, B>(x, y), C` the `<` raises
  // it to 1, which hides the first comma; `>` returns it to 0, `(x, y)` is one tree, and the comma
  // before `C` ends the walk unconsumed.
  while (const Token* t = input.peek_tree()) {
    if (angle_depth == 0 && t->is_punct(',')) break;
    if (t->is_punct('<')) {
      bool opens;
      if (angle_depth > 0) {
        opens = true;
      } else if (before != nullptr && before->is_punct('<') && before->is_joint()) {
        // The depth is 0 here, so the first `<` did not open. Without this case the second `<` of
        // `1 << 2` would follow punctuation, count as opening, and hide the comma that ends the
        // discriminant.
        opens = previous_lt_opened;  // the second character of `<<`
      } else if (before != nullptr && before->is_punct(':') && before_that != nullptr &&
                 before_that->is_punct(':') && before_that->is_joint()) {
        opens = true;  // a turbofish `::<`
      } else {
        // At the start of an operand a `<` opens a qualified path; after an
        // operand it compares.
        opens = before == nullptr || before->is_punct();
      }
      if (opens) ++angle_depth;
      previous_lt_opened = opens;
    } else if (t->is_punct('>') && angle_depth > 0 &&
               !(before != nullptr && before->is_punct('-') && before->is_joint())) {
      // A `>` at depth 0 is part of a comparison or shift and is ignored, and the one in `->`
      // closes nothing, as in `f::<fn(A) -> B, C>()`.
      --angle_depth;
    }
    before_that = before;
    before = t;
    input.next_tree();
  }
  return input.since(start);
}

bool parse_variant(ParseStream& input, grammar::ParseState& state, Variant& variant) {
  const Token* start = input.position();
  if (!grammar::parse_outer_attributes_at(input, state, variant.attrs)) return false;
  // The compiler rejects a variant's visibility only after the derive ran, so
  // it is read here rather than reported as a second error.
  if (!grammar::parse_visibility_at(input, state, variant.vis)) return false;
  variant.ident = grammar::expect_ident(input, state);
  if (variant.ident == nullptr) return false;
  if (input.peek_group(Delimiter::Brace)) {
    if (!parse_fields(input, state, FieldsKind::Named, variant.fields)) return false;
  } else if (input.peek_group(Delimiter::Parenthesis)) {
    if (!parse_fields(input, state, FieldsKind::Unnamed, variant.fields)) return false;
  }
  if (grammar::peek_single_eq(input)) {
    input.next_tree();
    variant.discriminant = skip_discriminant(input);
    if (variant.discriminant.empty()) return state.fail(input, Message::ExpectedExpression);
  }
  variant.tokens = input.since(start);
  return true;
}

bool parse_struct_body(ParseStream& input, grammar::ParseState& state, DeriveInput& node) {
  Lookahead lookahead(input);
  if (lookahead.peek_keyword("where")) {
    if (!grammar::parse_where_clause_at(input, state, node.generics.where_clause)) return false;
    Lookahead after_where(input);
    if (after_where.check(input.peek_group(Delimiter::Brace), "curly braces")) {
      return parse_fields(input, state, FieldsKind::Named, node.fields);
    }
    if (!after_where.peek_punct(';', "`;`")) return state.fail(after_where);
    input.next_tree();
  } else if (lookahead.check(input.peek_group(Delimiter::Brace), "curly braces")) {
    return parse_fields(input, state, FieldsKind::Named, node.fields);
  } else if (lookahead.check(input.peek_group(Delimiter::Parenthesis), "parentheses")) {
    return parse_fields(input, state, FieldsKind::Unnamed, node.fields) &&
           grammar::parse_where_clause_at(input, state, node.generics.where_clause) &&
           grammar::expect_punct(input, state, ';');
  } else if (lookahead.peek_punct(';', "`;`")) {
    input.next_tree();
  } else {
    return state.fail(lookahead);
  }
  return true;
}

bool parse_enum_body(ParseStream& input, grammar::ParseState& state, DeriveInput& node) {
  if (!grammar::parse_where_clause_at(input, state, node.generics.where_clause)) return false;
  const Token* group = grammar::expect_group(input, state, Delimiter::Brace);
  if (group == nullptr) return false;
  ParseStream inner = grammar::group_contents(group);
  node.variants.reserve(count_items(inner));
  while (!inner.is_empty()) {
    if (!parse_variant(inner, state, node.variants.emplace_back())) return false;
    if (inner.is_empty()) break;
    if (!grammar::expect_punct(inner, state, ',')) return false;
  }
  return true;
}

bool parse_union_body(ParseStream& input, grammar::ParseState& state, DeriveInput& node) {
  return grammar::parse_where_clause_at(input, state, node.generics.where_clause) &&
         parse_fields(input, state, FieldsKind::Named, node.fields);
}

bool parse_declaration(ParseStream& input, grammar::ParseState& state, DeriveInput& node) {
  const Token* start = input.position();
  if (!grammar::parse_outer_attributes_at(input, state, node.attrs)) return false;
  if (!grammar::parse_visibility_at(input, state, node.vis)) return false;
  Lookahead lookahead(input);
  if (lookahead.peek_keyword("struct")) {
    node.kind = DataKind::Struct;
  } else if (lookahead.peek_keyword("enum")) {
    node.kind = DataKind::Enum;
  } else if (lookahead.peek_keyword("union")) {
    node.kind = DataKind::Union;
  } else {
    return state.fail(lookahead);
  }
  input.next_tree();
  node.ident = grammar::expect_ident(input, state);
  if (node.ident == nullptr || !grammar::parse_generics_at(input, state, node.generics)) return false;
  bool parsed = false;
  switch (node.kind) {
    case DataKind::Struct:
      parsed = parse_struct_body(input, state, node);
      break;
    case DataKind::Enum:
      parsed = parse_enum_body(input, state, node);
      break;
    case DataKind::Union:
      parsed = parse_union_body(input, state, node);
      break;
  }
  if (!parsed) return false;
  node.tokens = input.since(start);
  return true;
}

}  // namespace

Status parse_derive_input_into(TokenSlice tokens, SpanId end_span, DeriveInput& node) {
  ParseStream input(tokens, end_span);
  grammar::ParseState state;
  if (!parse_declaration(input, state, node) || !expect_end(input, state)) {
    return marrowkit::move(state.error);
  }
  return Status::success();
}

}  // namespace marrowkit::syntax
