/*
 * Exercises parse_token_expr, which copies format arguments while turning a field shorthand such
 * as `.a` or `.0` into the local `a` or `_0`. Whether a dot is rewritten depends on whether an
 * expression can start at that point, so most table rows vary the tokens before the dot. Further
 * tests cover the spans of rewritten tokens, index errors, the nesting limit, and the two tail
 * tests that look at the last trees of a slice.
 */
#include <gtest/gtest.h>

#include <string>

#include "derive/attr.h"
#include "derive/values.h"
#include "syntax/parse.h"
#include "test_support.h"

namespace marrowkit::derive {
namespace {

using testing::lex_source;
using testing::Lexed;
using testing::text_of;
using testing::where;

// Runs the scan over a whole lexed source. A scan that succeeds has to use up the input; after an
// error the leftover tokens are not checked.
syntax::Result<TokenStream> scan(const Lexed& lexed, bool at_expr_start = false) {
  syntax::ParseStream input(lexed.slice(), SpanId::call_site());
  syntax::Result<TokenStream> out = parse_token_expr(input, at_expr_start, lexed.context());
  if (out) {
    EXPECT_TRUE(input.is_empty()) << "the scan left tokens behind";
  }
  return out;
}

struct RewriteCase {
  const char* input;
  const char* expected;
  // Printed when the texts differ, so it states the rule the row stands for.
  const char* why;
};

// clang-format off
const RewriteCase REWRITES[] = {
    {"",                          "",                          "nothing in, nothing out"},
    {", .field",                  ", field",                   "named field"},
    {", .r#type",                 ", r#type",                  "a raw identifier names a field"},
    {", .0",                      ", _0",                      "tuple field"},
    {", .00",                     ", _0",                      "the local has no leading zeros"},
    {", .0.1",                    ", _0 . 1",                  "the lexer reads `0.1` as one float"},
    {", .0.1.2",                  ", _0 . 1 . 2",              "the last `.2` is a field access"},
    {", .a.b",                    ", a . b",                   "after a rewrite the next dot is an access"},
    {", x = .field",              ", x = field",               "named argument"},
    {", (.0)",                    ", ( _0 )",                  "a group's contents start an expression"},
    {", [.0, .1] {.a}",           ", [ _0 , _1 ] { a }",       "every delimiter"},
    {".a",                        ". a",                       "the flag starts false"},
    {", foo.bar, self.0, f().x",  ", foo . bar , self . 0 , f ( ) . x", "dots after values are accesses"},
    {", .0.1f32",                 ", . 0.1f32",                "a suffixed float is no index pair"},
    {", .1e3",                    ", . 1e3",                   "an exponent is no index pair"},
    {", .self, .await, ._",       ", . self , . await , . _",  "reserved words are no field names"},
    {", Vec::<u8>::new()",        ", Vec ::< u8 >:: new ( )", "turbofish passes through"},
    {", f::<u8> .b",              ", f ::< u8 > . b",         "a `>` closing generics ends a value"},
    {", f::<Vec<u8>> .b",         ", f ::< Vec < u8 >> . b", "nested generic lists"},
    {", f::<fn() -> u8> .b",      ", f ::< fn ( ) -> u8 > . b", "the `>` of an arrow closes nothing"},
    {", a > .b, c < .d",          ", a > b , c < d",           "comparisons at depth 0"},
    {", a >= .b, a << .c",        ", a >= b , a << c",         "operators act character by character"},
    {", -.0, !.a, &.b, *.c",      ", - _0 , ! a , & b , * c", "unary operators"},
    {", || -> u8 { .a }",         ", || -> u8 { a }",          "a closure body"},
    {", if .a { 1 } else { .b }", ", if a { 1 } else { b }",   "keywords that begin expressions"},
    {", match .x { _ => .y }",    ", match x { _ => y }",      "match and its arms"},
    {", r#if .a, x? .b, x: .c",   ", r#if . a , x ? . b , x : . c", "tokens that begin no expression"},
    // `$( ... )` is an invisible group, as a macro substitutes a fragment.
    {", .$(0), .$($(1)), .$(0.1)", ", _0 , _1 , _0 . 1",        "a literal in groups reads as the bare literal"},
    {", .$(name).len()",          ", \u27e6 name \u27e7 . len ( )", "an identifier keeps its groups"},
    {", .$(0 1), .$(), .$((0))",  ", . \u27e6 0 1 \u27e7 , . \u27e6 \u27e7 , . \u27e6 ( 0 ) \u27e7",
     "a group of more or less than one token is no name"},
    {", .$(self)",                ", . \u27e6 self \u27e7",       "nor is a reserved word in a group"},
};
// clang-format on

TEST(ParseTokenExpr, RewritesFieldShorthands) {
  for (const RewriteCase& c : REWRITES) {
    Lexed lexed = testing::lex_with_invisible_groups(c.input);
    syntax::Result<TokenStream> out = scan(lexed);
    // A failed scan ends the whole table, since there is no value to read; a differing text only
    // fails its row and the loop goes on.
    ASSERT_TRUE(out.ok()) << c.input << ": " << out.error().message;
    // Invisible groups are marked because a kept group around `name` would otherwise print just
    // like a bare `name`.
    EXPECT_EQ(text_of(out.value(), /*mark_invisible=*/true), c.expected) << c.why;
  }
}

// The table's `.a` row, scanned with the flag unset, keeps its dot; here the same tokens become
// `a`. The `+` then allows a new expression, so `.0` becomes `_0`.
TEST(ParseTokenExpr, AFlagSetAtTheStartRewritesTheFirstDot) {
  Lexed lexed = lex_source(".a + .0");
  syntax::Result<TokenStream> out = scan(lexed, /*at_expr_start=*/true);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(text_of(out.value()), "a + _0");
}

TEST(ParseTokenExpr, RewrittenTokensTakeTheSpanOfWhatTheyReplace) {
  Lexed lexed = lex_source(", .name, .3, (.0.1)");
  syntax::Result<TokenStream> out = scan(lexed);
  ASSERT_TRUE(out.ok());
  const Vec<Token>& e = out->entries();
  // , name , _3 , ( _0 . 1 )
  ASSERT_EQ(e.size(), 9u);
  const Context& cx = lexed.context();
  EXPECT_EQ(where(cx, e[1].span), where(lexed, "name"));
  EXPECT_EQ(e[3].text, "_3");
  EXPECT_EQ(where(cx, e[3].span), where(lexed, "3"));

  const Token& group = e[5];
  ASSERT_TRUE(group.is_group(Delimiter::Parenthesis));
  // The source entries before the group are `,` `.` `name` `,` `.` `3` `,`, which puts it at index
  // 7. The output has lost both dots, so there it sits at index 5.
  const Token& original = lexed.tokens.entries()[7];
  ASSERT_TRUE(original.is_group(Delimiter::Parenthesis));
  EXPECT_EQ(group.span, original.span);
  EXPECT_EQ(group.open, original.open);
  EXPECT_EQ(group.close, original.close);

  EXPECT_EQ(e[6].text, "_0");
  EXPECT_EQ(e[7].text, ".");
  EXPECT_EQ(e[7].spacing, Spacing::Alone);
  EXPECT_TRUE(e[8].is_literal());
  EXPECT_EQ(e[8].text, "1");
  // The single float `0.1` became three tokens, and all of them point back at that float.
  for (size_t i = 6; i < 9; ++i) EXPECT_EQ(where(cx, e[i].span), where(lexed, "0.1")) << i;
}

TEST(ParseTokenExpr, InvisibleGroupsPassThroughWhole) {
  Context cx;
  TokenStream input;
  // After a comma a bare `.a` would become `a`, so finding the dot still there inside the group
  // shows that the group was copied as it stood.
  input.push_punct(',', Spacing::Alone, SpanId::call_site());
  const size_t marker = input.open_group(Delimiter::None, SpanId::call_site());
  input.push_punct('.', Spacing::Alone, SpanId::call_site());
  input.push_ident("a", SpanId::call_site());
  // Sets the group's extent to 2, for the dot and `a`; what is pushed next is a sibling of the
  // group, not part of it.
  input.close_group(marker);
  input.push_punct('.', Spacing::Alone, SpanId::call_site());
  input.push_ident("b", SpanId::call_site());
  syntax::ParseStream stream(input.slice(), SpanId::call_site());
  syntax::Result<TokenStream> out = parse_token_expr(stream, false, cx);
  ASSERT_TRUE(out.ok());
  // The group's contents are not scanned, and a value ends where it ends.
  EXPECT_EQ(text_of(out.value(), /*mark_invisible=*/true), ", \u27e6 . a \u27e7 . b");
}

struct FailCase {
  const char* input;
  const char* message;
  // The piece of the source at which the error has to start.
  const char* at;
};

// clang-format off
const FailCase FAILURES[] = {
    {", .0u8",        "expected unsuffixed integer",            "0u8"},
    {", f(x, [.1i32])", "expected unsuffixed integer",          "1i32"},
    {", .4294967296", "number too large to fit in target type", "4294967296"},
    {", .$($(0u8))",  "expected unsuffixed integer",            "0u8"},
};
// clang-format on

TEST(ParseTokenExpr, TupleIndexErrorsEndTheScan) {
  // 4294967296 is one more than the largest 32-bit unsigned value, 4294967295. The rows with
  // brackets and parentheses show that a fault inside nested groups also ends the outer scan.
  for (const FailCase& c : FAILURES) {
    Lexed lexed = testing::lex_with_invisible_groups(c.input);
    syntax::Result<TokenStream> out = scan(lexed);
    ASSERT_FALSE(out.ok()) << c.input;
    EXPECT_EQ(out.error().message, c.message) << c.input;
    EXPECT_EQ(where(lexed.context(), out.error().start), where(lexed, c.at)) << c.input;
  }
}

// For example, nested(2, ".0") gives `, ((.0))`.
std::string nested(int depth, std::string_view inner) {
  return ", " + std::string(depth, '(') + std::string(inner) + std::string(depth, ')');
}

// Tries both sides of the limit: MAX_NESTING parentheses still scan, with the innermost `.0`
// rewritten, and one more gives an error.
TEST(ParseTokenExpr, DeepNestingIsAnErrorNotACrash) {
  Lexed fits = lex_source(nested(syntax::MAX_NESTING, ".0"));
  syntax::Result<TokenStream> ok = scan(fits);
  ASSERT_TRUE(ok.ok()) << ok.error().message;
  // The text form puts a space between trees, so two levels would read `, ( ( _0 ) )`.
  std::string expected = ", ";
  for (int i = 0; i < syntax::MAX_NESTING; ++i) expected += "( ";
  expected += "_0";
  for (int i = 0; i < syntax::MAX_NESTING; ++i) expected += " )";
  EXPECT_EQ(text_of(ok.value()), expected);

  Lexed too_deep = lex_source(nested(syntax::MAX_NESTING + 1, ".0"));
  syntax::Result<TokenStream> error = scan(too_deep);
  ASSERT_FALSE(error.ok());
  EXPECT_EQ(error.error().message, "format arguments are nested too deeply");
  // Occurrences count from 0, so this is the last of the MAX_NESTING + 1 opening parentheses, the
  // first one past the limit.
  EXPECT_EQ(where(too_deep.context(), error.error().start), where(too_deep, "(", syntax::MAX_NESTING));
}

// `path_sep` expects the slice to end in a joint colon followed by another colon, `hyphen` in a
// joint `-`, both among the top-level trees.
struct TailCase {
  const char* tokens;
  bool path_sep;
  bool hyphen;
};

// clang-format off
const TailCase TAILS[] = {
    {"",         false, false},
    {"a ::",     true,  false},
    {": :",      false, false},  // two lone colons are no separator
    {":",        false, false},
    {"(a ::)",   false, false},  // a group is one tree, whatever it ends with
    {"a -",      false, false},  // a lone `-` cannot join a `>`
    {"->",       false, false},
};
// clang-format on

TEST(ParseTokenExpr, TailTestsLookAtTopLevelTrees) {
  for (const TailCase& c : TAILS) {
    Lexed lexed = lex_source(c.tokens);
    EXPECT_EQ(follows_path_sep(lexed.slice()), c.path_sep) << c.tokens;
    EXPECT_EQ(follows_hyphen(lexed.slice()), c.hyphen) << c.tokens;
  }
  // The first `-` of `->`, as the scan sees it before reading the `>`.
  Lexed arrow = lex_source("->");
  // The one-entry slice still views the tokens of `arrow`, so the `-` keeps the joint spacing it
  // has from the `>` behind it. No table row ends that way, which is why this case is built by
  // hand.
  const Token* begin = arrow.slice().begin_ptr();
  EXPECT_TRUE(follows_hyphen(TokenSlice(begin, begin + 1)));
}

}  // namespace
}  // namespace marrowkit::derive
