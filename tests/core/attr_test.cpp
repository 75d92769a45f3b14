/*
 * Checks how helper attributes on a type, variant or field are collected into an Attrs, and where
 * errors point when they are malformed. A source string is lexed, parsed as a declaration and
 * passed to collect_attrs; the result is then flattened to one line by summary for comparison with
 * a table. Positions are compared as strings, the expected one being found by searching the source
 * text. The remaining tests cover spans, links back to the syntax node and the keyword parsers.
 */
#include "derive/attr.h"
#include "derive/values.h"

#include <gtest/gtest.h>

#include <string>

#include "syntax/parse.h"
#include "test_support.h"

namespace marrowkit::derive {
namespace {

using testing::place_of;

using testing::lex_source;
using testing::Lexed;
using testing::text_of;

// A declaration lexed and parsed, with the helper attributes of the type collected.
struct Collected {
  // The node is parsed from these tokens, and the marks in attrs point at the node's attributes.
  // Members are destroyed in reverse order, so each goes before what it refers to.
  Lexed lexed;
  std::optional<syntax::DeriveInput> node;
  // Two levels of failure: an unset optional means the declaration did not parse, while a Result
  // holding an error means that collecting the attributes failed.
  std::optional<syntax::Result<Attrs>> attrs;
};

// `$( ... )` in the source stands for an invisible group.
Collected collect(std::string_view source, bool can_join = true) {
  Collected c{testing::lex_with_invisible_groups(source, can_join), std::nullopt, std::nullopt};
  syntax::Result<syntax::DeriveInput> node = syntax::parse_derive_input(c.lexed.slice(), SpanId::call_site());
  if (!node) {
    // A fatal assertion needs a function returning void, so this records the failure and leaves
    // attrs unset; the table tests check for that before they read it.
    ADD_FAILURE() << "parse error: " << node.error().message << "\n  in: " << source;
    return c;
  }
  // The node is stored before its attributes are collected, because the result keeps pointers to
  // entries of this very list.
  c.node = std::move(node).value();
  c.attrs = collect_attrs(c.node->attrs, c.lexed.context());
  return c;
}

// One line per field that is set, so that a table can say what a node carries.
std::string summary(const Attrs& attrs) {
  std::string out;
  // The order of the output is fixed here and does not follow the source: `#[backtrace] #[source]
  // #[from]` gives `source;backtrace;from;`.
  if (attrs.display) {
    const Display& d = *attrs.display;
    out += "display " + std::string(d.format.text);
    // Arguments keep their leading comma, so `#[error("x", self.a)]` shows `, self . a`. Invisible
    // groups are printed as brackets, since otherwise losing one would go unnoticed.
    if (!d.arguments.empty()) out += " args `" + text_of(d.arguments, /*mark_invisible=*/true) + "`";
    if (d.uses_write_macro) out += " write";
    out += ";";
  }
  if (attrs.transparent) out += "transparent;";
  if (attrs.fmt) out += "fmt `" + text_of(attrs.fmt.path, /*mark_invisible=*/true) + "`;";
  if (attrs.source) out += "source;";
  if (attrs.backtrace) out += "backtrace;";
  if (attrs.from) out += "from;";
  return out;
}

// "line:col-line:col" of the text `covered`, found from the end of a one-line source.
std::string place_of(std::string_view source, std::string_view covered) {
  // Searching from the end finds the second of two equal attributes: for `#[source]` in `#[source]
  // #[source] struct S;` it gives 10, hence `1:10-1:19`. The text must not occur again later, not
  // even in the ` struct S;` that callers add.
  const size_t at = source.rfind(covered);
  if (at == std::string_view::npos) {
    ADD_FAILURE() << "`" << covered << "` is not in: " << source;
    return "";
  }
  // Columns are byte offsets from zero and the end is exclusive. This must match the form of the
  // overload from testing that places an error, as the two strings are compared.
  return "1:" + std::to_string(at) + "-1:" + std::to_string(at + covered.size());
}

struct AcceptCase {
  const char* attributes;
  // The exact output of summary; empty when no attribute in the case is one that the derive reads.
  const char* expected;
};

// clang-format off
const AcceptCase ACCEPTED[] = {
    {"",                                            ""},
    {"/// docs\n#[deprecated] #[allow(dead_code)]", ""},
    {"#[x::error(\"a\")] #[::source] #[from::x]",  ""},
    {"#[error(\"a\")]",                             "display \"a\";"},
    {"#[error[\"a\"]] #[source]",                   "display \"a\";source;"},
    {"#[error{r#\"a \"{}\"\"#}]",                   "display r#\"a \"{}\"\"#;"},
    {"#[error(\"x\",)]",                            "display \"x\";"},
    {"#[error(\"x\", self.a)]",                     "display \"x\" args `, self . a` write;"},
    {"#[error(\"{} {}\", .0, .name)]",              "display \"{} {}\" args `, _0 , name` write;"},
    {"#[error(\"a\")] #[error(transparent)]",       "display \"a\";transparent;"},
    {"#[error(fmt = crate::show::<T>)]",            "fmt `crate :: show ::< T >`;"},
    {"#[error(fmt = <T as Show>::show)]",           "fmt `< T as Show >:: show`;"},
    {"#[error(\"a\")] #[error(fmt = f)] #[error(transparent)]", "display \"a\";transparent;fmt `f`;"},
    // Fragments that a macro substituted keep their invisible groups.
    {"#[error(fmt = $(<T as Show>::show))]",       "fmt `\u27e6 < T as Show >:: show \u27e7`;"},
    {"#[error(\"{}\", .$(0), .$(name))]",           "display \"{}\" args `, _0 , \u27e6 name \u27e7` write;"},
    {"#[from(x)] #[from] #[from = 1]",              "from;"},
    {"#[backtrace] #[source] #[from]",              "source;backtrace;from;"},
};
// clang-format on

TEST(AttrGet, RecordsWhatEachAttributeSays) {
  // Several rules show in the table. Other attributes and longer paths such as `x::error` are
  // skipped. The literal, `transparent` and `fmt` forms may stand together, as each is recorded
  // separately. In arguments `.0` becomes `_0` and `.name` becomes `name`. A `#[from]` with
  // arguments is ignored, so `#[from(x)] #[from] #[from = 1]` sets it once and is no duplicate.
  for (const AcceptCase& c : ACCEPTED) {
    Collected collected = collect(std::string(c.attributes) + " struct S;");
    ASSERT_TRUE(collected.attrs) << c.attributes;
    ASSERT_TRUE(collected.attrs->ok()) << c.attributes << ": " << collected.attrs->error().message;
    EXPECT_EQ(summary(collected.attrs->value()), c.expected) << c.attributes;
  }
}

struct FailCase {
  const char* attributes;
  const char* message;
  // A duplicate underlines the whole later attribute, a syntax error only the token at fault. For
  // input that ends too early, as in `#[error()]`, that is the closing parenthesis.
  const char* covered;  // the source text the error underlines (its last occurrence)
};

// clang-format off
const FailCase FAILURES[] = {
    {"#[error(\"a\")] #[error(\"b\")]",             "only one #[error(...)] attribute is allowed", "#[error(\"b\")]"},
    {"#[error(transparent)] #[error{transparent}]", "duplicate #[error(transparent)] attribute", "#[error{transparent}]"},
    {"#[error(fmt = f)] #[error(fmt = g)]",         "duplicate #[error(fmt = ...)] attribute", "#[error(fmt = g)]"},
    {"#[source] #[source]",                         "duplicate #[source] attribute", "#[source]"},
    {"#[backtrace] #[backtrace]",                   "duplicate #[backtrace] attribute", "#[backtrace]"},
    {"#[from] #[from(x)] #[from]",                  "duplicate #[from] attribute", "#[from]"},
    {"#[source(x)]",                                "unexpected token in attribute", "("},
    {"#[backtrace = 1]",                            "unexpected token in attribute", "="},
    {"#[error]",                                    "expected attribute arguments in parentheses: #[error(...)]", "error"},
    {"#[error = \"x\"]",                            "expected parentheses: #[error(...)]", "="},
    {"#[error()]",                                  "unexpected end of input, expected one of: string literal, `transparent`, `fmt`", ")"},
    {"#[error(1)]",                                 "expected one of: string literal, `transparent`, `fmt`", "1"},
    {"#[error(r#transparent)]",                     "expected one of: string literal, `transparent`, `fmt`", "r#transparent"},
    {"#[error(transparent, \"x\")]",                "unexpected token", ","},
    {"#[error(fmt = f, g)]",                        "unexpected token", ","},
    {"#[error(fmt f)]",                             "expected `=`", "f"},
    {"#[error(\"x\", .0u8)]",                       "expected unsuffixed integer", "0u8"},
    {"#[error(\"x\", f(.1i32))]",                   "expected unsuffixed integer", "1i32"},
    // The duplicate is found before the leftover tokens.
    {"#[error(transparent)] #[error(transparent, x)]", "duplicate #[error(transparent)] attribute", "#[error(transparent, x)]"},
    // An error in the format arguments comes before the duplicate.
    {"#[error(\"a\")] #[error(\"b\", .0u8)]",       "expected unsuffixed integer", "0u8"},
};
// clang-format on

TEST(AttrGet, FailsWithTheMessageAtTheOffendingTokens) {
  // In `#[from] #[from(x)] #[from]` the middle one is passed over and the third is the duplicate,
  // at `1:19-1:26`. `#[source(x)]` and `#[backtrace = 1]` are errors instead, reported at the
  // first token after the name.
  for (const FailCase& c : FAILURES) {
    const std::string source = std::string(c.attributes) + " struct S;";
    Collected collected = collect(source);
    ASSERT_TRUE(collected.attrs) << source;
    ASSERT_FALSE(collected.attrs->ok()) << source << " gave " << summary(collected.attrs->value());
    const syntax::Error& error = collected.attrs->error();
    EXPECT_EQ(error.message, c.message) << source;
    EXPECT_EQ(place_of(collected.lexed.context(), error), place_of(source, c.covered)) << source;
  }
}

TEST(AttrGet, FmtPathMustBeAnExpressionPath) {
  Collected collected = collect("#[error(fmt = 1)] struct S;");
  ASSERT_FALSE(collected.attrs->ok());
  // Only the start of the error is compared, and its message is left open.
  EXPECT_EQ(testing::where(collected.lexed.context(), collected.attrs->error().start),
            testing::where(collected.lexed, "1"));
}

TEST(AttrGet, MarksSpanTheWholeAttributeOrTheKeyword) {
  const std::string source = "#[source] #[ from ] #[error(transparent)] struct S;";
  Collected collected = collect(source);
  ASSERT_TRUE(collected.attrs->ok());
  const Attrs& attrs = collected.attrs->value();
  const Context& cx = collected.lexed.context();
  // For `source` and `from` the span runs from `#` to the closing bracket, inner spaces included.
  // For `transparent` it covers just the keyword inside the parentheses.
  EXPECT_EQ(testing::where(cx, attrs.source.span), place_of(source, "#[source]"));
  EXPECT_EQ(testing::where(cx, attrs.from.span), place_of(source, "#[ from ]"));
  EXPECT_EQ(testing::where(cx, attrs.transparent.span), place_of(source, "transparent"));
  // Compares addresses, not contents: a mark must refer to the entry in the node's own list, and a
  // copy would fail here.
  EXPECT_EQ(attrs.source.attribute, &collected.node->attrs[0]);
  EXPECT_EQ(attrs.from.attribute, &collected.node->attrs[1]);
  EXPECT_EQ(attrs.transparent.attribute, &collected.node->attrs[2]);
}

TEST(AttrGet, MarksFallBackToTheNameWhereSpansCannotJoin) {
  const std::string source = "#[source] #[from] struct S;";
  Collected collected = collect(source, /*can_join=*/false);
  ASSERT_TRUE(collected.attrs->ok());
  const Context& cx = collected.lexed.context();
  // A span over the whole attribute has to be joined from its first and last tokens. Without
  // joining, the mark covers only the name, so the expected text has no `#[` or `]`.
  EXPECT_EQ(testing::where(cx, collected.attrs->value().source.span), place_of(source, "source"));
  EXPECT_EQ(testing::where(cx, collected.attrs->value().from.span), place_of(source, "from"));
}

TEST(AttrGet, DisplayKeepsTheLiteralAsWrittenAndItsAttribute) {
  const std::string source = "#[doc = \"x\"] #[error(\"a\\n{}\", .0)] struct S;";
  Collected collected = collect(source);
  ASSERT_TRUE(collected.attrs->ok());
  const Display& display = *collected.attrs->value().display;
  // The index is 1 because the doc attribute is skipped but still takes place 0 in the node's
  // list.
  EXPECT_EQ(display.attribute, &collected.node->attrs[1]);
  // The text stays in source form, with its quotes and with `\n` as a backslash and a letter.
  EXPECT_EQ(display.format.text, "\"a\\n{}\"");
  EXPECT_EQ(testing::where(collected.lexed.context(), display.format.span), place_of(source, "\"a\\n{}\""));
  // Collecting does not act on placeholders: the literal contains `{}` and still no adapter, trait
  // or binding is recorded.
  EXPECT_FALSE(display.uses_display_adapter);
  EXPECT_FALSE(display.displays_self);
  EXPECT_TRUE(display.field_traits.empty());
  EXPECT_TRUE(display.bindings.empty());
}

TEST(AttrGet, FieldAndVariantAttributesAreCollectedTheSameWay) {
  Collected collected = collect("enum E { #[error(\"v\")] V(#[from] #[backtrace] X) }");
  const syntax::Variant& variant = collected.node->variants[0];
  // Each level is collected from its own list. collect has handled only the enum's attributes, so
  // the variant and its field need calls of their own.
  syntax::Result<Attrs> on_variant = collect_attrs(variant.attrs, collected.lexed.context());
  syntax::Result<Attrs> on_field = collect_attrs(variant.fields.fields[0].attrs, collected.lexed.context());
  ASSERT_TRUE(on_variant.ok() && on_field.ok());
  EXPECT_EQ(summary(on_variant.value()), "display \"v\";");
  EXPECT_EQ(summary(on_field.value()), "backtrace;from;");
}

TEST(AttrKeywords, MatchTheExactWordOnly) {
  Lexed lexed = lex_source("transparent r#transparent fmt Fmt");
  syntax::ParseStream input(lexed.slice(), SpanId::call_site());
  EXPECT_TRUE(kw::transparent.peek(input));
  // The next token is `transparent`, so this fails on position; peeking looks only at the current
  // token and does not advance.
  EXPECT_FALSE(kw::fmt.peek(input));
  ASSERT_TRUE(kw::transparent.parse(input).ok());
  EXPECT_FALSE(kw::transparent.peek(input));
  // A raw identifier does not count as the keyword, although it spells the same word.
  syntax::Result<const Token*> raw = kw::transparent.parse(input);
  ASSERT_FALSE(raw.ok());
  EXPECT_EQ(raw.error().message, "expected `transparent`");
  // The failed parse consumed nothing, so `r#transparent` must be stepped over by hand before
  // `fmt` can be read.
  input.next_tree();
  EXPECT_TRUE(kw::fmt.parse(input).ok());
  // Case matters as well: `Fmt` is not accepted as `fmt`.
  syntax::Result<const Token*> capital = kw::fmt.parse(input);
  ASSERT_FALSE(capital.ok());
  EXPECT_EQ(capital.error().message, "expected `fmt`");
}

}  // namespace
}  // namespace marrowkit::derive
