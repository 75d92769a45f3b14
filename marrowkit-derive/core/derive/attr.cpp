/*
 * Sorts the attributes of one container, variant or field into the slots of an `Attrs`. The
 * collector walks them in source order and skips names it does not know; `error` goes on to a
 * parser that picks the display, `transparent` or `fmt` form by its first token. Each slot is
 * filled at most once, and a repeat is reported at the later attribute. The slots point back to
 * the syntax nodes, which must outlive them.
 */
#include "derive/attr.h"

#include "derive/messages.h"
#include "syntax/parse.h"

namespace marrowkit::derive {

namespace kw {
const syntax::CustomKeyword transparent{"transparent"};
const syntax::CustomKeyword fmt{"fmt"};
}  // namespace kw

namespace {
namespace attr_collect {

// `#[source]` and `#[backtrace]` take no arguments.
syntax::Status require_bare(const syntax::Attribute& attribute) {
  // The error points at the first token past the name: the opening delimiter of `#[source(x)]`, or
  // the `=` of `#[source = x]`.
  switch (attribute.meta) {
    case syntax::MetaKind::Path:
      return syntax::Status::success();
    case syntax::MetaKind::List:
      return syntax::Error::at(attribute.list->open, syntax::Message::UnexpectedTokenInAttribute);
    case syntax::MetaKind::NameValue:
      return syntax::Error::at(attribute.eq->span, syntax::Message::UnexpectedTokenInAttribute);
  }
  return syntax::Status::success();
}

// From `#` to `]` where the compiler can join spans, else the attribute's name.
AttrMark whole_attribute_mark(const syntax::Attribute& attribute, Context& cx) {
  const SpanId name = attribute.path.segments.front().ident->span;
  return AttrMark{&attribute, cx.spans.join(attribute.pound->span, attribute.bracket->span, name)};
}

syntax::Status duplicate(const syntax::Attribute& attribute, Message message) {
  return error_spanning(attribute.tokens, message);
}

// Each parser below is called once the lookahead has seen its first token,
// which it takes without a Result of its own.
syntax::Status parse_display(Attrs& attrs, const syntax::Attribute& attribute, syntax::ParseStream& input,
                             Context& cx) {
  // The literal may arrive wrapped in invisible groups, so the token inside is taken as the
  // format.
  const Token* format = syntax::inside_invisible_groups(input.next_tree());
  TokenStream arguments;
  // A comma with nothing after it adds no arguments: `"x",` is treated like `"x"`. In `"x {}", a`
  // the comma is not the last tree, so it stays in the input and the argument parser starts at it.
  const bool only_trailing_comma = input.peek_punct(',') && input.peek_tree(1) == nullptr;
  if (only_trailing_comma) {
    input.next_tree();
  } else if (!input.is_empty()) {
    MK_TRY(parse_token_expr(input, false, cx, arguments));
  }
  // Checked after the arguments are parsed, so an error in them is reported ahead of the
  // duplicate, and before `emplace`, which would replace the first display.
  if (attrs.display) return duplicate(attribute, Message::DuplicateDisplay);
  Display& display = attrs.display.emplace();
  display.attribute = &attribute;
  display.format = *format;
  display.written_span = format->span;
  // Must be read before the next line moves `arguments` away.
  display.uses_write_macro = !arguments.empty();
  display.arguments = marrowkit::move(arguments);
  return syntax::Status::success();
}

syntax::Status parse_transparent(Attrs& attrs, const syntax::Attribute& attribute,
                                 syntax::ParseStream& input) {
  const Token* keyword = input.next_tree();
  if (attrs.transparent) return duplicate(attribute, Message::DuplicateTransparent);
  // Marks the keyword alone, unlike the source and from marks, which span the whole attribute
  // where spans can be joined.
  attrs.transparent = AttrMark{&attribute, keyword->span};
  return syntax::Status::success();
}

syntax::Status parse_fmt(Attrs& attrs, const syntax::Attribute& attribute, syntax::ParseStream& input) {
  input.next_tree();
  if (!input.peek_punct('=')) return input.expected("=");
  input.next_tree();
  syntax::ExprPath path;
  MK_TRY(syntax::parse_expr_path_into(input, path));
  if (attrs.fmt) return duplicate(attribute, Message::DuplicateFmt);
  attrs.fmt = Fmt{path.tokens, &attribute};
  return syntax::Status::success();
}

}  // namespace attr_collect
}  // namespace

// Compares only attributes of the same form: an item with both a string and `transparent` passes
// here with both slots set.
syntax::Status parse_error_attribute(Attrs& attrs, const syntax::Attribute& attribute, Context& cx) {
  switch (attribute.meta) {
    case syntax::MetaKind::Path:
      return error_spanning(attribute.path.tokens, Message::ErrorWithoutArguments);
    case syntax::MetaKind::NameValue:
      return error_at(attribute.eq->span, Message::ErrorNameValue);
    case syntax::MetaKind::List:
      break;
  }
  syntax::ParseStream input = attribute.list_contents();
  // The alternatives are all tried through this one lookahead, which also supplies the error when
  // none fits.
  syntax::Lookahead lookahead(input);
  if (lookahead.peek_string_literal()) {
    MK_TRY(attr_collect::parse_display(attrs, attribute, input, cx));
  } else if (kw::transparent.peek(lookahead, input)) {
    MK_TRY(attr_collect::parse_transparent(attrs, attribute, input));
  } else if (kw::fmt.peek(lookahead, input)) {
    MK_TRY(attr_collect::parse_fmt(attrs, attribute, input));
  } else {
    return lookahead.error();
  }
  // Rejects what the chosen form left unread, such as the `, x` in `#[error(transparent, x)]`.
  return input.expect_end();
}

// Stops at the first bad attribute, leaving in `attrs` what the earlier ones set.
syntax::Status collect_attrs(const Vec<syntax::Attribute>& attributes, Context& cx, Attrs& attrs) {
  for (const syntax::Attribute& attribute : attributes) {
    if (attribute.is("error")) {
      MK_TRY(parse_error_attribute(attrs, attribute, cx));
    } else if (attribute.is("source")) {
      MK_TRY(attr_collect::require_bare(attribute));
      if (attrs.source) return attr_collect::duplicate(attribute, Message::DuplicateSource);
      attrs.source = attr_collect::whole_attribute_mark(attribute, cx);
    } else if (attribute.is("backtrace")) {
      MK_TRY(attr_collect::require_bare(attribute));
      if (attrs.backtrace) return attr_collect::duplicate(attribute, Message::DuplicateBacktrace);
      attrs.backtrace = &attribute;
    } else if (attribute.is("from")) {
      // `#[from(...)]` and `#[from = ...]` belong to someone else.
      if (attribute.meta != syntax::MetaKind::Path) continue;
      if (attrs.from) return attr_collect::duplicate(attribute, Message::DuplicateFrom);
      attrs.from = attr_collect::whole_attribute_mark(attribute, cx);
    }
  }
  return syntax::Status::success();
}

}  // namespace marrowkit::derive
