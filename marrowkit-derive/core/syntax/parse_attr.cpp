// Outer attributes and visibilities.

#include "syntax/grammar.h"

namespace marrowkit::syntax {

namespace {

// The tokens inside an attribute's brackets: a path, then nothing, a
// delimited group, or `=` and a value. A macro's `$m:meta` arrives as one
// invisible group, and a `$p:path` as an invisible group before the rest.
Status parse_attribute_meta(ParseStream input, Attribute& attr) {
  while (input.peek_group(Delimiter::None) && input.peek_tree(1) == nullptr) {
    const Token* group = input.next_tree();
    input = ParseStream(TokenSlice::contents(group), group->close);
  }
  grammar::Nesting nesting;
  if (input.peek_group(Delimiter::None)) {
    const Token* group = input.next_tree();
    ParseStream inner(TokenSlice::contents(group), group->close);
    MK_TRY(grammar::parse_path_at(inner, nesting, grammar::PathStyle::Mod, attr.path));
    MK_TRY(inner.expect_end());
  } else {
    MK_TRY(grammar::parse_path_at(input, nesting, grammar::PathStyle::Mod, attr.path));
  }
  if (input.is_empty()) {
    attr.meta = MetaKind::Path;
    return Status::success();
  }
  if (input.peek_any_group() && !input.peek_group(Delimiter::None)) {
    attr.meta = MetaKind::List;
    attr.list = input.next_tree();
  } else if (input.peek_punct('=')) {
    attr.meta = MetaKind::NameValue;
    attr.eq = input.next_tree();
    if (input.is_empty()) return input.error(Message::ExpectedExpression);
    attr.value = input.remaining();
    return Status::success();
  }
  if (input.is_empty()) return Status::success();
  return Error::at(input.peek_tree()->span, Message::UnexpectedTokenInAttribute);
}

bool is_restricted_visibility(const Token* group) {
  TokenSlice inside = TokenSlice::contents(group);
  if (inside.empty()) return false;
  const Token* first = inside.begin_ptr();
  if (first->is_ident("in")) return true;
  bool one_word = first->tree_size() == inside.entry_count();
  return one_word && (first->is_ident("crate") || first->is_ident("self") || first->is_ident("super"));
}

}  // namespace

Status parse_outer_attribute(ParseStream& input, Attribute& attr) {
  const Token* start = input.position();
  attr.style = AttrStyle::Outer;
  MK_TRY_ASSIGN(attr.pound, input.parse_punct('#'));
  MK_TRY_ASSIGN(GroupContents bracket, input.parse_group(Delimiter::Bracket));
  attr.bracket = bracket.group;
  MK_TRY(parse_attribute_meta(bracket.contents, attr));
  attr.tokens = input.since(start);
  return Status::success();
}

Status parse_outer_attributes(ParseStream& input, Vec<Attribute>& attrs) {
  while (input.peek_punct('#')) MK_TRY(parse_outer_attribute(input, attrs.emplace_back()));
  return Status::success();
}

Result<TokenSlice> parse_visibility(ParseStream& input) {
  const Token* start = input.position();
  if (input.peek_group(Delimiter::None)) {
    // A macro's `$vis:vis`, empty when the visibility was omitted.
    const Token* group = input.peek_tree();
    TokenSlice inside = TokenSlice::contents(group);
    while (!inside.empty() && inside.begin_ptr()->is_group(Delimiter::None) &&
           inside.begin_ptr()->tree_size() == inside.entry_count()) {
      inside = TokenSlice::contents(inside.begin_ptr());
    }
    if (inside.empty() || inside.begin_ptr()->is_ident("pub")) {
      MK_TRY(parse_all<TokenSlice>(inside, group->close, parse_visibility));
      input.next_tree();
    }
    return input.since(start);
  }
  if (!input.peek_keyword("pub")) return input.since(start);
  input.next_tree();
  // `pub (crate::T)` in a tuple field is `pub` and a parenthesized type.
  const Token* group = input.peek_tree();
  if (group == nullptr || !group->is_group(Delimiter::Parenthesis) || !is_restricted_visibility(group)) {
    return input.since(start);
  }
  input.next_tree();
  ParseStream inner(TokenSlice::contents(group), group->close);
  if (inner.peek_keyword("in")) {
    inner.next_tree();
    grammar::Nesting nesting;
    Path path;
    MK_TRY(grammar::parse_path_at(inner, nesting, grammar::PathStyle::Mod, path));
    MK_TRY(inner.expect_end());
  }
  return input.since(start);
}

}  // namespace marrowkit::syntax
