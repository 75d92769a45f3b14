// Outer attributes and visibilities.

#include "syntax/grammar.h"

namespace marrowkit::syntax {

namespace grammar {

namespace {

// The tokens inside an attribute's brackets: a path, then nothing, a
// delimited group, or `=` and a value. A macro's `$m:meta` arrives as one
// invisible group, and a `$p:path` as an invisible group before the rest.
bool parse_attribute_meta(ParseStream input, ParseState& state, Attribute& attr) {
  // A group is entered only when nothing follows it: one that holds just the path stays for the
  // next step, or the rest of the attribute would be lost.
  while (input.peek_group(Delimiter::None) && input.peek_tree(1) == nullptr) {
    input = group_contents(input.next_tree());
  }
  // The path must fill the group; what follows, such as `= value`, is read from the outer stream.
  if (input.peek_group(Delimiter::None)) {
    ParseStream inner = group_contents(input.next_tree());
    if (!parse_path_at(inner, state, PathStyle::Mod, attr.path)) return false;
    if (!expect_end(inner, state)) return false;
  } else if (!parse_path_at(input, state, PathStyle::Mod, attr.path)) {
    return false;
  }
  if (input.is_empty()) {
    attr.meta = MetaKind::Path;
    return true;
  }
  if (input.peek_any_group() && !input.peek_group(Delimiter::None)) {
    attr.meta = MetaKind::List;
    attr.list = input.next_tree();
  } else if (input.peek_punct('=')) {
    attr.meta = MetaKind::NameValue;
    attr.eq = input.next_tree();
    if (input.is_empty()) return state.fail(input, Message::ExpectedExpression);
    // The value is not parsed here: every token up to the closing bracket is kept as written.
    attr.value = input.remaining();
    return true;
  }
  if (input.is_empty()) return true;
  return state.fail(Error::at(input.peek_tree()->span, Message::UnexpectedTokenInAttribute));
}

bool is_restricted_visibility(const Token* group) {
  TokenSlice inside = TokenSlice::contents(group);
  if (inside.empty()) return false;
  const Token* first = inside.begin_ptr();
  if (first->is_ident("in")) return true;
  // One tree must fill the group: `(crate)` passes, while `(crate::T)` has more entries than its
  // first tree and is left to be read as a type.
  bool one_word = first->tree_size() == inside.entry_count();
  return one_word && (first->is_ident("crate") || first->is_ident("self") || first->is_ident("super"));
}

// The caller has already seen the `#`, which is taken here without a check.
bool parse_outer_attribute_at(ParseStream& input, ParseState& state, Attribute& attr) {
  const Token* start = input.position();
  attr.style = AttrStyle::Outer;
  attr.pound = input.next_tree();
  attr.bracket = expect_group(input, state, Delimiter::Bracket);
  if (attr.bracket == nullptr || !parse_attribute_meta(group_contents(attr.bracket), state, attr))
    return false;
  attr.tokens = input.since(start);
  return true;
}

}  // namespace

bool parse_outer_attributes_at(ParseStream& input, ParseState& state, Vec<Attribute>& attrs) {
  while (input.peek_punct('#')) {
    // The node is added before it is parsed, so after a failure the last one in `attrs` may be
    // half filled.
    if (!parse_outer_attribute_at(input, state, attrs.emplace_back())) return false;
  }
  return true;
}

// Succeeds with an empty `vis`, consuming nothing, when no visibility is written.
bool parse_visibility_at(ParseStream& input, ParseState& state, TokenSlice& vis) {
  const Token* start = input.position();
  if (input.peek_group(Delimiter::None)) {
    // A macro's `$vis:vis`, empty when the visibility was omitted.
    const Token* group = input.peek_tree();
    TokenSlice inside = innermost_contents(group);
    // Any other content, such as a field's type that a macro substituted, leaves the group unread
    // for the next parser. The recursion goes one level only, since `inside` is empty or starts
    // with `pub`.
    if (inside.empty() || inside.begin_ptr()->is_ident("pub")) {
      ParseStream whole(inside, group->close);
      TokenSlice inner_vis;
      if (!parse_visibility_at(whole, state, inner_vis) || !expect_end(whole, state)) return false;
      input.next_tree();
    }
    // Holds the invisible group itself, not `inner_vis`, which only checks the contents; empty if
    // the group was not consumed.
    vis = input.since(start);
    return true;
  }
  if (input.peek_keyword("pub")) {
    input.next_tree();
    // `pub (crate::T)` in a tuple field is `pub` and a parenthesized type.
    const Token* group = input.peek_tree();
    if (group != nullptr && group->is_group(Delimiter::Parenthesis) && is_restricted_visibility(group)) {
      input.next_tree();
      ParseStream inner = group_contents(group);
      if (inner.peek_keyword("in")) {
        inner.next_tree();
        // Parsed only to check its form: `vis` keeps the tokens, and the path is dropped.
        Path path;
        if (!parse_path_at(inner, state, PathStyle::Mod, path) || !expect_end(inner, state)) return false;
      }
    }
  }
  vis = input.since(start);
  return true;
}

}  // namespace grammar

}  // namespace marrowkit::syntax
