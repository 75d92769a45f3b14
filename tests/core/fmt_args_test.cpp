/*
 * Checks how the arguments after a format string are read: which names they bind and what the
 * first positional argument is. Lists are lexed, wrapped in a ParseStream and given to
 * explicit_named_args, or to its first strategy try_explicit_named_args on its own. The last two
 * tests turn to between, which yields the tokens from one stream position up to another and has to
 * cope with an end position that lies inside a group.
 */
#include <gtest/gtest.h>

#include <string>

#include "derive/fmt.h"
#include "derive/values.h"
#include "test_support.h"

namespace marrowkit::derive {
namespace {

using testing::lex_source;
using testing::Lexed;
using testing::normalized;
using testing::text_of;

// Joins the names in container order with single spaces, so a duplicate or a changed order shows
// up in the compared string. No names gives an empty string.
std::string names_of(const FmtArguments& args) {
  std::string out;
  for (std::string_view name : args.explicit_names) {
    if (!out.empty()) out += ' ';
    out += name;
  }
  return out;
}

struct ArgsCase {
  const char* arguments;
  const char* names;       // unraw, in order, space-separated
  const char* positional;  // nullptr when absent
  const char* why;
};

// clang-format off
const ArgsCase ARGS[] = {
    {"",                                         "",      nullptr,     "no arguments"},
    {", a",                                      "",      "a",         "one positional"},
    {", a + 1, b",                               "",      "a + 1",     "the first positional, whole"},
    {", x = a, b",                               "x",     "b",         "a name, then a positional"},
    {", x = 1, x = 2",                           "x",     nullptr,     "a name given twice is held once"},
    {", r#x = 1, y = 2",                         "x y",   nullptr,     "raw names compare without the prefix"},
    {", x == y",                                 "",      "x == y",    "== is no name"},
    {", type = 1",                               "type",  nullptr,     "reserved words are names here"},
    {", a,",                                     "",      "a",         "a trailing comma"},
    {", x = |a| a + 1, y = if c { 1 } else { 2 }", "x y", nullptr,     "closures and ifs end at the comma"},
    {", f(a = 1, b), z = 2",                     "z",     "f(a = 1, b)", "names inside groups do not count"},
    {", a b",                                    "",      nullptr,     "an unscannable list, no name"},
    {", a b, x = 1",                             "x",     nullptr,     "the fallback still finds names"},
    {", a, b c, x = 1",                          "x",     nullptr,     "the fallback keeps no positional"},
    {", a b, f(x = 1)",                          "",      nullptr,     "the fallback skips groups whole"},
    {"x = 1",                                    "",      nullptr,     "no leading comma, nothing learnt"},
};
// clang-format on

TEST(ExplicitNamedArgs, CollectsNamesAndTheFirstPositional) {
  for (const ArgsCase& c : ARGS) {
    Lexed lexed = lex_source(c.arguments);
    syntax::ParseStream input(lexed.slice(), SpanId::call_site());
    const FmtArguments args = explicit_named_args(input);
    // The stream has to be used up even when the list cannot be scanned: `, a b` goes to the
    // fallback, and `x = 1` without its leading comma is consumed although it yields nothing.
    EXPECT_TRUE(input.is_empty()) << c.arguments;
    EXPECT_EQ(names_of(args), c.names) << c.arguments << " (" << c.why << ")";
    if (c.positional == nullptr) {
      EXPECT_FALSE(args.first_positional.has_value()) << c.arguments << " (" << c.why << ")";
    } else {
      // ASSERT ends the test here, because the next line dereferences the optional.
      ASSERT_TRUE(args.first_positional.has_value()) << c.arguments << " (" << c.why << ")";
      EXPECT_EQ(text_of(*args.first_positional), normalized(c.positional)) << c.arguments;
    }
  }
}

TEST(ExplicitNamedArgs, TheFirstStrategyFailsWhereAnArgumentDoesNotEndAtAComma) {
  // The inputs are two tokens with no comma between them, a missing leading comma, an `if` without
  // its block, and an empty argument between two commas. The first two are also table rows, where
  // explicit_named_args still finishes.
  for (const char* arguments : {", a b", "x = 1", ", if c", ", a,, b"}) {
    Lexed lexed = lex_source(arguments);
    syntax::ParseStream input(lexed.slice(), SpanId::call_site());
    FmtArguments args;
    EXPECT_FALSE(try_explicit_named_args(input, args)) << arguments;
  }
}

TEST(ExplicitNamedArgs, ThePositionalKeepsItsTokensAndSpans) {
  Lexed lexed = lex_source(", x = 1, value + 1, other");
  syntax::ParseStream input(lexed.slice(), SpanId::call_site());
  const FmtArguments args = explicit_named_args(input);
  ASSERT_TRUE(args.first_positional.has_value());
  const TokenSlice positional = args.first_positional->slice();
  EXPECT_EQ(positional.first_tree()->span, testing::span_of(lexed, "value"));
  // The positional is `value + 1`, so its last token is the second `1` of the source. Index 1
  // skips the one in `x = 1`.
  EXPECT_EQ(positional.last_tree()->span, testing::span_of(lexed, "1", 1));
}

// `⟦ a b ⟧ c` with the end position after `a`, inside the invisible group.
TEST(Between, EntersAnInvisibleGroupThatTheEndLiesIn) {
  TokenStream tokens;
  const size_t group = tokens.open_group(Delimiter::None, SpanId::call_site());
  tokens.push_ident("a", SpanId::call_site());
  tokens.push_ident("b", SpanId::call_site());
  tokens.close_group(group);
  tokens.push_ident("c", SpanId::call_site());
  const syntax::ParseStream begin(tokens.slice(), SpanId::call_site());
  syntax::ParseStream end = begin.fork();
  // Entry 0 opens the group and entry 1 is `a`, so + 2 stands on `b`. The end is exclusive, which
  // leaves `a` alone.
  end.seek(tokens.slice().begin_ptr() + 2);
  EXPECT_EQ(text_of(between(begin, end)), "a");

  // With the end after `c` the whole group lies in the range, and mark_invisible makes its
  // delimiters show in the text.
  end.seek(tokens.slice().end_ptr());
  EXPECT_EQ(text_of(between(begin, end), /*mark_invisible=*/true), "⟦ a b ⟧ c");
  EXPECT_EQ(text_of(between(begin, begin)), "");
}

TEST(Between, AVisibleGroupTheEndLiesInIsTakenWholeOnlyWhenNothingCameBefore) {
  Lexed lexed = lex_source("x (a b)");
  const TokenSlice all = lexed.slice();
  const Token* paren = all.begin_ptr() + 1;
  const syntax::ParseStream at_x(all, SpanId::call_site());
  syntax::ParseStream at_paren = at_x.fork();
  at_paren.seek(paren);
  syntax::ParseStream inside = at_x.fork();
  inside.seek(paren + 2);  // after `a`
  // Both ranges end before `b`. Starting at the parenthesis, the group is taken whole, `b`
  // included; starting at `x`, something came before the group, so it is left out.
  EXPECT_EQ(text_of(between(at_paren, inside)), "( a b )");
  EXPECT_EQ(text_of(between(at_x, inside)), "x");
}

}  // namespace
}  // namespace marrowkit::derive
