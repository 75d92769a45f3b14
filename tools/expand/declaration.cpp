/*
 * Derives a short heading for a declaration from its tokens, so that a reader can find it in its
 * file. describe_declaration moves a cursor over the attributes and visibility, then takes the
 * next word as the kind and what follows as the name. heading_line turns the result into a comment
 * line and leaves out the parts that are unknown. Macro templates are handled too, where the
 * visibility or the name may be a `$` metavariable.
 */
#include "declaration.h"

namespace marrowkit::expand_tool {

namespace {

// `$name` in a macro's template.
bool is_metavariable(const Token* t) { return t->is_punct('$') && t[1].is_ident(); }

}  // namespace

DeclarationHeading describe_declaration(TokenSlice item, const SpanTable& spans) {
  DeclarationHeading heading;
  // This default stands for every early return below, so the kind is not left empty even for an
  // item without tokens.
  heading.kind = "item";
  const Token* t = item.begin_ptr();
  const Token* end = item.end_ptr();
  // An attribute is two trees, `#` and a bracket group. Stepping from the group at t + 1 skips its
  // contents, so `#[repr(u8)] enum Kind` leaves the cursor on `enum`.
  while (t < end && t->is_punct('#') && t + 1 < end && t[1].is_group(Delimiter::Bracket)) {
    t = TokenSlice::next_tree(t + 1);
  }
  if (t < end && t->is_ident("pub")) {
    t = TokenSlice::next_tree(t);
    // The restriction in `pub(crate)` is a tree of its own after `pub`, hence the second, optional
    // step.
    if (t < end && t->is_group(Delimiter::Parenthesis)) t = TokenSlice::next_tree(t);
  } else if (end - t >= 3 && is_metavariable(t) && t[2].is_ident()) {
    // In `$vis struct $name` the tokens are `$`, `vis`, `struct`, so two steps reach the kind. The
    // identifier required at t[2] keeps the cursor in place when no kind word follows the
    // metavariable.
    t += 2;  // a template's `$vis`
  }
  if (t >= end) return heading;
  // The line is that of the kind word, not of the first attribute. It is set before the identifier
  // test so that an item of unexpected shape still gets its line; without a known location it
  // stays 0.
  if (const auto at = spans.location(t->span)) heading.line = at->begin.line;
  if (!t->is_ident()) return heading;
  heading.kind = std::string(t->text);
  // The name may be missing, in which case this pointer equals `end`; both tests below check the
  // remaining length before reading.
  const Token* name = TokenSlice::next_tree(t);
  if (name < end && name->is_ident()) heading.name = std::string(name->text);
  // is_metavariable reads the token after `$`, so two tokens must remain. For `struct $name` the
  // heading shows `$name`, since the real name is known only where the macro is called.
  if (end - name >= 2 && is_metavariable(name)) heading.name = "$" + std::string(name[1].text);
  return heading;
}

// An empty name or a line of 0 drops its part, separator included: kind `item` with neither gives
// `// ---- item ----`.
std::string heading_line(const DeclarationHeading& heading) {
  std::string line = "// ---- " + heading.kind;
  if (!heading.name.empty()) line += " " + heading.name;
  if (heading.line != 0) line += " (line " + std::to_string(heading.line) + ")";
  return line + " ----";
}

}  // namespace marrowkit::expand_tool
