// Which items of a file marrowkit-expand hands to the derive: the names the
// derive goes by, cfg_attr taken as true, and declarations in macro templates.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "declaration.h"
#include "expand_tool.h"
#include "lex/lexer.h"
#include "token/text_form.h"

namespace marrowkit {
namespace {

// One line per item found: its name, then for a template the macro it is
// part of, else what it was given (the attributes it kept, the predicates
// taken as true) and the macro whose body holds it.
std::vector<std::string> found_items(std::string_view source) {
  // Item names are described through the span table of this context, so it has to be the one the
  // source was lexed with.
  Context cx;
  auto lexed = lex::lex(source, cx);
  if (!lexed) {
    // The failure must be recorded here, because the empty list returned next would satisfy a case
    // that expects no items.
    ADD_FAILURE() << "does not lex: " << lexed.error().message;
    return {};
  }
  std::vector<std::string> lines;
  for (const expand_tool::DeriveItem& item : expand_tool::find_derive_items(lexed.value().slice())) {
    std::string line = expand_tool::describe_declaration(item.tokens.slice(), cx.spans).name;
    // A template is listed by name and macro only, without attributes or predicates. A macro 2.0
    // template has an empty macro name, which is why its expected line ends in "of " with a
    // trailing space.
    if (item.is_template) {
      lines.push_back(line + " template of " + item.macro_name);
      continue;
    }
    // The attributes before the item's keyword, as the derive gets them.
    const Token* t = item.tokens.slice().begin_ptr();
    // With t at a `#`, t + 1 is the bracket group and next_tree steps over that group as a whole.
    // The loop has no end check: it relies on a token other than `#`, such as `struct`, following
    // the attributes.
    for (; t->is_punct('#'); t = TokenSlice::next_tree(t + 1)) {
      // The text form sets tokens apart, so `error("x")` is expected as `error ( "x" )`.
      line += " #[" + to_std(to_text(TokenSlice::contents(t + 1)).view()) + "]";
    }
    // Nested predicates come outermost first: cfg_attr(a, cfg_attr(b, source)) gives " if a if b".
    for (const std::string& predicate : item.assumed) line += " if " + predicate;
    if (!item.macro_name.empty()) line += " in " + item.macro_name;
    lines.push_back(line);
  }
  return lines;
}

// The tests below share this type. Lists are compared whole, so the items must come in the
// expected order, and an empty list says that nothing may be found.
struct Case {
  const char* what;
  const char* source;
  std::vector<std::string> expected;
};

// A bare `Error` counts without any import, while another name counts only if a `use` or `extern
// crate` leads it back to marrowkit. Such an import is honoured even when it stands after the
// derive or inside a module.
TEST(FindDeriveItems, NamesOfTheDerive) {
  const Case cases[] = {
      {"plain and qualified",
       "#[derive(Error)] struct A; #[derive(::marrowkit::Error, Debug)] struct B;",
       {"A", "B"}},
      {"another crate's Error is not the derive", "#[derive(other::Error)] struct A;", {}},
      {"renamed import", "use marrowkit::Error as ThisError; #[derive(ThisError)] struct A;", {"A"}},
      {"renamed import, global path", "use ::marrowkit::Error as E; #[derive(E)] struct A;", {"A"}},
      {"in a nested group", "pub use marrowkit::{x, {Error as E}}; #[derive(E)] struct A;", {"A"}},
      {"an import after its use, in a module",
       "#[derive(E)] struct A; mod m { use marrowkit::Error as E; }",
       {"A"}},
      {"an unrelated import", "use std::fmt::Error as E; #[derive(E)] struct A;", {}},
      {"`as _` binds no name", "use marrowkit::Error as _; #[derive(_)] struct A;", {}},
      {"the crate renamed", "use marrowkit as mk; #[derive(mk::Error)] struct A;", {"A"}},
      {"the crate renamed by self", "use marrowkit::{self as mk}; #[derive(mk::Error)] struct A;", {"A"}},
      {"extern crate", "extern crate marrowkit as mk; #[derive(::mk::Error)] struct A;", {"A"}},
      {"through the renamed crate", "use marrowkit as mk; use mk::Error as E; #[derive(E)] struct A;", {"A"}},
      {"`use<..>` captures, imports nothing",
       "fn f<'a>() -> impl Sized + use<'a> {} use marrowkit::Error as E; #[derive(E)] struct A;",
       {"A"}},
  };
  for (const Case& c : cases) EXPECT_EQ(found_items(c.source), c.expected) << c.what;
}

// Predicates are gathered from the whole declaration, fields and variants included, but the helper
// prints only the attributes that stand before the keyword. That is why the case with `source` on
// a field shows its two predicates and no attribute.
TEST(FindDeriveItems, CfgAttrTakenAsTrue) {
  const Case cases[] = {
      {"the derive under cfg_attr",
       "#[cfg_attr(feature = \"e\", derive(Debug, Error))] struct A;",
       {"A if feature = \"e\""}},
      {"several attributes under one",
       "#[cfg_attr(test, derive(Error), error(\"x\"), allow(unused))] struct A;",
       {"A #[error ( \"x\" )] #[allow ( unused )] if test"}},
      {"nested, on a field",
       "#[derive(Error)] struct A(#[cfg_attr(a, cfg_attr(b, source))] E);",
       {"A if a if b"}},
      {"another derive's cfg_attr is not noted",
       "#[cfg_attr(test, derive(PartialEq))] #[derive(Error)] struct A;",
       {"A"}},
      {"a derive of others only, under cfg_attr", "#[cfg_attr(test, derive(Debug))] struct A;", {}},
      {"each predicate once",
       "#[derive(Error)] enum A { #[cfg_attr(x, error(\"a\"))] B, #[cfg_attr(x, error(\"b\"))] C }",
       {"A if x"}},
      {"a cfg_attr of no attributes stands for none", "#[derive(Error)] #[cfg_attr(x)] struct A;", {"A"}},
  };
  for (const Case& c : cases) EXPECT_EQ(found_items(c.source), c.expected) << c.what;
}

// One metavariable anywhere in the declaration, even only in an attribute, makes it a template.
// Without one it is an ordinary item that also names the macro holding it, and an item after the
// macro's end carries no macro name.
TEST(FindDeriveItems, MacroTemplates) {
  const Case cases[] = {
      {"metavariables",
       "macro_rules! m { ($n:ident) => { #[derive(Error)] struct $n; }; }",
       {"$n template of m"}},
      {"a metavariable in an attribute only",
       "macro_rules! m { ($t:literal) => { #[derive(Error)] #[error($t)] struct A; } }",
       {"A template of m"}},
      {"no metavariables: expanded", "macro_rules! m { () => { #[derive(Error)] struct A; } }", {"A in m"}},
      {"a macro 2.0 template", "macro m($n:ident) { #[derive(Error)] struct $n; }", {"$n template of "}},
      {"after the macro", "macro_rules! m { () => {} } #[derive(Error)] struct A;", {"A"}},
  };
  for (const Case& c : cases) EXPECT_EQ(found_items(c.source), c.expected) << c.what;
}

}  // namespace
}  // namespace marrowkit
