/*
 * Checks how formatting records become Rust tokens: trait paths, the body that writes a Display to
 * the formatter, and the import of the display adapter. Records are filled by hand or through
 * make_display, rendered, and mostly compared as normalized text. Since text says nothing of
 * spans, some tests also look up tokens by index and check where each one points. The append
 * functions add to a stream the caller already holds, while the other calls return their tokens.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "derive/attr.h"
#include "derive/values.h"
#include "test_support.h"

namespace marrowkit::derive {
namespace {

using testing::lex_source;
using testing::Lexed;
using testing::normalized;
using testing::text_of;
using testing::where;

TEST(AppendTrait, RendersTheStandardTraitPathAtTheCallSite) {
  const std::pair<Trait, const char*> traits[] = {
      {Trait::Debug, "Debug"},       {Trait::Display, "Display"},   {Trait::Octal, "Octal"},
      {Trait::LowerHex, "LowerHex"}, {Trait::UpperHex, "UpperHex"}, {Trait::Pointer, "Pointer"},
      {Trait::Binary, "Binary"},     {Trait::LowerExp, "LowerExp"}, {Trait::UpperExp, "UpperExp"},
  };
  for (const auto& [trait, name] : traits) {
    TokenStream tokens = trait_tokens(trait);
    EXPECT_EQ(text_of(tokens), normalized(std::string("::core::fmt::") + name));
    for (const Token& t : tokens.entries()) EXPECT_TRUE(t.span.is_call_site()) << name;
  }
  // The path has to land after what the stream already holds, so `T` and `:` must still stand in
  // front of it.
  TokenStream out;
  out.push_ident("T", SpanId::call_site());
  out.push_punct(':', Spacing::Alone, SpanId::call_site());
  append_trait(out, Trait::LowerHex);
  EXPECT_EQ(text_of(out), normalized("T: ::core::fmt::LowerHex"));
}

// A Display record as the format-string rewrite leaves it, written as source.
struct DisplayCase {
  const char* why;
  const char* format;
  // Brings its own leading comma or is empty: it goes straight after the literal, and no separator
  // is added for it.
  const char* arguments;
  // Picks the call: false gives `__formatter.write_str(literal)`, true gives
  // `::core::write!(__formatter, literal arguments)`.
  bool uses_write_macro;
  std::vector<std::pair<const char*, const char*>> bindings;  // name, value
  const char* expected;
};

Display make_display(Lexed& lexed, const DisplayCase& c) {
  Display display;
  // Only the first token is kept, so the format must be a single literal. Its text includes the
  // quotes, or the `r#` of a raw string.
  display.format = lexed.lex_more(c.format).entries().at(0);
  display.arguments = lexed.lex_more(c.arguments);
  display.uses_write_macro = c.uses_write_macro;
  for (const auto& [name, value] : c.bindings) {
    // A name is one token, but a value such as `a.as_display()` is a stream of several. Order
    // matters, as names and values are paired by position in the rendered tuples.
    display.bindings.emplace_back(lexed.lex_more(name).entries().at(0), lexed.lex_more(value));
  }
  return display;
}

TEST(AppendDisplay, WritesThroughTheFormatter) {
  const DisplayCase cases[] = {
      {"no placeholders", "\"plain {{text}}\"", "", false, {}, "__formatter.write_str(\"plain {{text}}\")"},
      {"raw literal kept as written", "r#\"a\"b\"#", "", false, {}, "__formatter.write_str(r#\"a\"b\"#)"},
      {"macro without arguments", "\"{}\"", "", true, {}, "::core::write!(__formatter, \"{}\")"},
      {"arguments bring their comma",
       "\"{} {x}\"",
       ", a.len(), x = _0",
       true,
       {},
       "::core::write!(__formatter, \"{} {x}\", a.len(), x = _0)"},
      {"one binding gives one-element tuples",
       "\"{__display_a}\"",
       "",
       true,
       {{"__display_a", "a.as_display()"}},
       "match (a.as_display(),) { (__display_a,) => ::core::write!(__formatter, \"{__display_a}\") }"},
      {"bindings keep their order",
       "\"{__display_b}{_1}{__display_a}\"",
       ", extra",
       true,
       {{"__display_b", "b.as_display()"}, {"_1", "_1"}, {"__display_a", "&a"}},
       "match (b.as_display(), _1, &a,) { (__display_b, _1, __display_a,) => "
       "::core::write!(__formatter, \"{__display_b}{_1}{__display_a}\", extra) }"},
  };
  for (const DisplayCase& c : cases) {
    Lexed lexed = lex_source("");
    const Display display = make_display(lexed, c);
    // The one-binding case pins down the trailing commas: in Rust `(a.as_display(),)` is a tuple,
    // while `(a.as_display())` is only a parenthesized expression.
    EXPECT_EQ(text_of(display_tokens(display)), normalized(c.expected)) << c.why;
  }
}

TEST(AppendDisplay, KeepsUserSpansAndPutsTheRestAtTheCallSite) {
  Lexed lexed = lex_source("\"{__display_a}\" a");
  Display display;
  display.format = lexed.tokens.entries()[0];
  display.uses_write_macro = true;
  TokenStream value;
  value.push(lexed.tokens.entries()[1]);
  // The name does not occur in the source, so it borrows the span of `a`. Entries 3 and 7 below,
  // the value and the name in the pattern, must then both point there.
  display.bindings.emplace_back(Token::ident("__display_a", lexed.tokens.entries()[1].span),
                                std::move(value));

  TokenStream out;
  out.push_ident("before", SpanId::call_site());
  append_display(out, display);
  // before match ( a , ) { ( __display_a , ) => :: core :: write ! ( __formatter , "…" ) }
  const Vec<Token>& e = out.entries();
  // A group counts as one entry, followed by its contents, and each punctuation character is an
  // entry too: `=>` takes 9 and 10, the first `::` takes 11 and 12, and the literal comes last at
  // 21.
  ASSERT_EQ(e.size(), 22u);
  EXPECT_EQ(e[0].text, "before");
  EXPECT_EQ(where(lexed.context(), e[3].span), where(lexed, "a"));
  EXPECT_EQ(where(lexed.context(), e[7].span), where(lexed, "a"));
  EXPECT_EQ(e[21].text, display.format.text);
  EXPECT_EQ(e[21].span, display.format.span);
  // Tokens that the renderer supplies itself, among them the groups at 2, 5 and 6. The user's
  // spans sit at 3, 7 and 21.
  for (size_t i : {1u, 2u, 4u, 5u, 6u, 8u, 9u, 10u, 13u, 16u, 19u}) {
    EXPECT_TRUE(e[i].span.is_call_site()) << i << " `" << e[i].text << "`";
  }
}

TEST(AppendDisplay, SelfFormattingAddsARecursionWarningAtTheLiteral) {
  Lexed lexed = lex_source("\"{self}\" self");
  Display display;
  display.format = lexed.tokens.entries()[0];
  display.written_span = display.format.span;
  display.uses_write_macro = true;
  display.displays_self = true;
  TokenStream value;
  value.push(lexed.tokens.entries()[1]);
  display.bindings.emplace_back(Token::ident("__display_self", SpanId::call_site()), std::move(value));

  TokenStream out = display_tokens(display);
  // The function calls itself without a condition, which is what triggers the lint that the
  // attribute sets to warn. The match does not call it. The literal still reads `{self}`, because
  // rendering copies the format and does not rewrite placeholders.
  EXPECT_EQ(text_of(out), normalized("#[warn(unconditional_recursion)] fn _fmt() { _fmt() } "
                                     "match (self,) { (__display_self,) => "
                                     "::core::write!(__formatter, \"{self}\") }"));
  // Every token of the item, delimiters included, points at the literal.
  const std::string literal = where(lexed, "\"{self}\"");
  const Vec<Token>& e = out.entries();
  constexpr size_t ITEM_ENTRIES = 11;  // # [ warn ( unconditional_recursion ) ] fn _fmt ( ) { _fmt ( ) }
  // Guards the count: if the item had more or fewer entries, the loop would check the wrong
  // tokens.
  ASSERT_TRUE(e[ITEM_ENTRIES].is_ident("match"));
  for (size_t i = 0; i < ITEM_ENTRIES; ++i) {
    EXPECT_EQ(where(lexed.context(), e[i].span), literal) << i;
    if (e[i].is_group()) {
      EXPECT_EQ(where(lexed.context(), e[i].open), literal) << i;
      EXPECT_EQ(where(lexed.context(), e[i].close), literal) << i;
    }
  }
}

TEST(UseAsDisplay, ImportsTheAdapterOnlyWhenNeeded) {
  // `as _` brings the trait's methods into scope without introducing a name that could clash with
  // the user's own.
  Optional<TokenStream> import = use_as_display(true);
  ASSERT_TRUE(import.has_value());
  EXPECT_EQ(text_of(*import), normalized("use ::marrowkit::__private21::AsDisplay as _;"));
  EXPECT_FALSE(use_as_display(false).has_value());

  TokenStream body;
  append_use_as_display(body, false);
  EXPECT_TRUE(body.empty());
}

}  // namespace
}  // namespace marrowkit::derive
