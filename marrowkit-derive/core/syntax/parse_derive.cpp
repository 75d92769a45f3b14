// The derive input: a struct, enum or union declaration.

#include "syntax/grammar.h"

namespace marrowkit::syntax {

namespace {

// The number of comma-separated items in a group's contents, so that the
// list of parsed nodes is allocated once instead of growing by moves. Counted
// up to a cap: a run of stray commas, which the parse rejects at the first,
// must not make it reserve room for nodes it never builds.
size_t count_items(const ParseStream& contents) {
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
Status parse_named_field(ParseStream& input, grammar::Nesting& nesting, Field& field) {
  const Token* start = input.position();
  MK_TRY(parse_outer_attributes(input, field.attrs));
  MK_TRY_ASSIGN(field.vis, parse_visibility(input));
  MK_TRY_ASSIGN(field.ident, input.parse_ident());
  MK_TRY(input.parse_punct(':'));
  MK_TRY(grammar::parse_type_at(input, nesting, true, field.ty));
  field.tokens = input.since(start);
  return Status::success();
}

Status parse_unnamed_field(ParseStream& input, grammar::Nesting& nesting, Field& field) {
  const Token* start = input.position();
  MK_TRY(parse_outer_attributes(input, field.attrs));
  MK_TRY_ASSIGN(field.vis, parse_visibility(input));
  MK_TRY(grammar::parse_type_at(input, nesting, true, field.ty));
  field.tokens = input.since(start);
  return Status::success();
}

// The fields of a `{ ... }` or `( ... )` group, which is next.
Status parse_fields(ParseStream& input, grammar::Nesting& nesting, FieldsKind kind, Fields& fields) {
  fields.kind = kind;
  MK_TRY_ASSIGN(GroupContents group,
                input.parse_group(kind == FieldsKind::Named ? Delimiter::Brace : Delimiter::Parenthesis));
  fields.group = group.group;
  ParseStream& inner = group.contents;
  fields.fields.reserve(count_items(inner));
  while (!inner.is_empty()) {
    Field& field = fields.fields.emplace_back();
    MK_TRY(kind == FieldsKind::Named ? parse_named_field(inner, nesting, field)
                                     : parse_unnamed_field(inner, nesting, field));
    if (inner.is_empty()) break;
    MK_TRY(inner.parse_punct(','));
  }
  return Status::success();
}

// An enum discriminant runs to the next `,` outside groups and outside the
// angle brackets of generic arguments (`f::<A, B>()`, `<T as Tr<A, B>>::C`).
TokenSlice skip_discriminant(ParseStream& input) {
  const Token* start = input.position();
  uint32_t angle_depth = 0;
  const Token* before = nullptr;
  const Token* before_that = nullptr;
  bool previous_lt_opened = false;
  while (const Token* t = input.peek_tree()) {
    if (angle_depth == 0 && t->is_punct(',')) break;
    if (t->is_punct('<')) {
      bool opens;
      if (angle_depth > 0) {
        opens = true;
      } else if (before != nullptr && before->is_punct('<') && before->is_joint()) {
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
      --angle_depth;
    }
    before_that = before;
    before = t;
    input.next_tree();
  }
  return input.since(start);
}

Status parse_variant(ParseStream& input, grammar::Nesting& nesting, Variant& variant) {
  const Token* start = input.position();
  MK_TRY(parse_outer_attributes(input, variant.attrs));
  // The compiler rejects a variant's visibility only after the derive ran, so
  // it is read here rather than reported as a second error.
  MK_TRY_ASSIGN(variant.vis, parse_visibility(input));
  MK_TRY_ASSIGN(variant.ident, input.parse_ident());
  if (input.peek_group(Delimiter::Brace)) {
    MK_TRY(parse_fields(input, nesting, FieldsKind::Named, variant.fields));
  } else if (input.peek_group(Delimiter::Parenthesis)) {
    MK_TRY(parse_fields(input, nesting, FieldsKind::Unnamed, variant.fields));
  }
  if (grammar::peek_single_eq(input)) {
    input.next_tree();
    variant.discriminant = skip_discriminant(input);
    if (variant.discriminant.empty()) return input.error(Message::ExpectedExpression);
  }
  variant.tokens = input.since(start);
  return Status::success();
}

Status parse_struct_body(ParseStream& input, grammar::Nesting& nesting, DeriveInput& node) {
  auto where_clause = [&] { return parse_where_clause(input, node.generics.where_clause); };
  Lookahead lookahead(input);
  if (lookahead.peek_keyword("where")) {
    MK_TRY(where_clause());
    Lookahead after_where(input);
    if (after_where.check(input.peek_group(Delimiter::Brace), "curly braces")) {
      MK_TRY(parse_fields(input, nesting, FieldsKind::Named, node.fields));
    } else if (after_where.peek_punct(';', "`;`")) {
      input.next_tree();
    } else {
      return after_where.error();
    }
  } else if (lookahead.check(input.peek_group(Delimiter::Brace), "curly braces")) {
    MK_TRY(parse_fields(input, nesting, FieldsKind::Named, node.fields));
  } else if (lookahead.check(input.peek_group(Delimiter::Parenthesis), "parentheses")) {
    MK_TRY(parse_fields(input, nesting, FieldsKind::Unnamed, node.fields));
    MK_TRY(where_clause());
    MK_TRY(input.parse_punct(';'));
  } else if (lookahead.peek_punct(';', "`;`")) {
    input.next_tree();
  } else {
    return lookahead.error();
  }
  return Status::success();
}

Status parse_enum_body(ParseStream& input, grammar::Nesting& nesting, DeriveInput& node) {
  MK_TRY(parse_where_clause(input, node.generics.where_clause));
  MK_TRY_ASSIGN(GroupContents group, input.parse_group(Delimiter::Brace));
  ParseStream& inner = group.contents;
  node.variants.reserve(count_items(inner));
  while (!inner.is_empty()) {
    MK_TRY(parse_variant(inner, nesting, node.variants.emplace_back()));
    if (inner.is_empty()) break;
    MK_TRY(inner.parse_punct(','));
  }
  return Status::success();
}

Status parse_union_body(ParseStream& input, grammar::Nesting& nesting, DeriveInput& node) {
  MK_TRY(parse_where_clause(input, node.generics.where_clause));
  return parse_fields(input, nesting, FieldsKind::Named, node.fields);
}

Status parse_declaration(ParseStream& input, DeriveInput& node) {
  const Token* start = input.position();
  grammar::Nesting nesting;
  MK_TRY(parse_outer_attributes(input, node.attrs));
  MK_TRY_ASSIGN(node.vis, parse_visibility(input));
  Lookahead lookahead(input);
  if (lookahead.peek_keyword("struct")) {
    node.kind = DataKind::Struct;
  } else if (lookahead.peek_keyword("enum")) {
    node.kind = DataKind::Enum;
  } else if (lookahead.peek_keyword("union")) {
    node.kind = DataKind::Union;
  } else {
    return lookahead.error();
  }
  input.next_tree();
  MK_TRY_ASSIGN(node.ident, input.parse_ident());
  MK_TRY(parse_generics(input, node.generics));
  switch (node.kind) {
    case DataKind::Struct:
      MK_TRY(parse_struct_body(input, nesting, node));
      break;
    case DataKind::Enum:
      MK_TRY(parse_enum_body(input, nesting, node));
      break;
    case DataKind::Union:
      MK_TRY(parse_union_body(input, nesting, node));
      break;
  }
  node.tokens = input.since(start);
  return Status::success();
}

}  // namespace

Result<DeriveInput> parse_derive_input(TokenSlice tokens, SpanId end_span) {
  ParseStream input(tokens, end_span);
  DeriveInput node;
  MK_TRY(parse_declaration(input, node));
  MK_TRY(input.expect_end());
  return node;
}

}  // namespace marrowkit::syntax
