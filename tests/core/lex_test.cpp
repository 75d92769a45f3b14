/*
 * Pins what the lexer makes of a source: the tokens and their spacing, the errors with their
 * positions, and the spans. Two tables cover the breadth, one of sources that lex and are compared
 * in text form, one of sources that must fail. The tests after them look at the token entries
 * themselves. These form a flat list in which a group is one entry followed by its contents, its
 * extent telling how many entries those are.
 */
#include "lex/lexer.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace marrowkit {
namespace {

using testing::lex_source;
using testing::span_of;
using testing::text_of;
using testing::where;

// Where text equals source, the tokens kept their spelling, as escapes and raw strings must. Doc
// comments differ, since they turn into the tokens of a doc attribute.
struct RoundtripCase {
  const char* source;
  const char* text;
  const char* why;
};

// Each source prints as the expected text form: tokens apart, joint
// punctuation glued to what follows.
constexpr RoundtripCase ROUNDTRIP[] = {
    {"struct A { x: u8 }", "struct A { x : u8 }", "plain item"},
    {"f(a, [b], {})", "f ( a , [ b ] , { } )", "all delimiters, empty group"},
    {"a+=b", "a += b", "joint punctuation"},
    {"a + = b", "a + = b", "alone punctuation"},
    {"x::<T>>=y", "x ::< T >>= y", "a run of punctuation is joint up to its last"},
    {"#[x] $y", "# [ x ] $ y", "punctuation before a group or a word is alone"},
    {"  \t\r\n a \u2028 b", "a b", "whitespace, Unicode line separator included"},
    {"_ _x r#type r#union", "_ _x r#type r#union", "underscore and raw identifiers"},
    {"café 日本 naïve", "café 日本 naïve", "non-ASCII identifiers"},
    {"col·lecció e\u0301 \u2118", "col·lecció e\u0301 \u2118",
     "XID_Continue marks and dots, an Other_ID_Start"},
    {"&'a str 'static", "& 'a str 'static", "lifetimes are a joint apostrophe and a name"},
    {"'r#a 'r#type", "'r#a 'r#type", "raw lifetimes keep their prefix"},
    {"'a' '\\'' '\\n' '\\u{1F600}' 'é' ' '", "'a' '\\'' '\\n' '\\u{1F600}' 'é' ' '", "character literals"},
    {"b'x' b'\\'' b\"x\\\"y\" br\"a\\\" br#\"\"\"#", "b'x' b'\\'' b\"x\\\"y\" br\"a\\\" br#\"\"\"#",
     "byte literals"},
    {"c\"x\" cr\"y\" cr#\"z\"#", "c\"x\" cr\"y\" cr#\"z\"#", "C strings"},
    {"\"a\\\"b\\\\\" \"two\nlines\"", "\"a\\\"b\\\\\" \"two\nlines\"", "escapes and a newline in a string"},
    {"r\"a\\\" r#\"a\"b\"# r##\"x\"#y\"##", "r\"a\\\" r#\"a\"b\"# r##\"x\"#y\"##",
     "raw strings end at enough hashes"},
    {"\"s\"suffix 'c'x r\"r\"_y", "\"s\"suffix 'c'x r\"r\"_y", "literal suffixes"},
    {"0 1_000i64 0x1F_u8 0xffu8 0o77 0b1010_usize", "0 1_000i64 0x1F_u8 0xffu8 0o77 0b1010_usize",
     "integers"},
    {"1.0 1.5e10 1e3 1E-3_f64 1e+3 1.0f32 2f32 1_0.0_1", "1.0 1.5e10 1e3 1E-3_f64 1e+3 1.0f32 2f32 1_0.0_1",
     "floats"},
    {"2. (2.)", "2. ( 2. )", "a float may end in its point"},
    {"1..2 1.foo 1._x 1.e3", "1 .. 2 1 . foo 1 . _x 1 . e3", "range, field and method after an integer"},
    {"x.0.1 t.0", "x . 0.1 t . 0", "nested tuple index lexes as one float"},
    {"/// hi\nx", "# [ doc = \" hi\" ] x", "outer line doc"},
    {"//! hi\r\nx", "# ! [ doc = \" hi\" ] x", "inner line doc, CRLF"},
    {"///\n", "# [ doc = \"\" ]", "empty doc"},
    {"/** a */ /*! b */", "# [ doc = \" a \" ] # ! [ doc = \" b \" ]", "block docs"},
    {"/// \"q\" \\ \t", "# [ doc = \" \\\"q\\\" \\\\ \\t\" ]", "doc text is an escaped string literal"},
    {"/// \x01 \xE2\x80\xAE", "# [ doc = \" \\x01 \\u{202e}\" ]",
     "doc text escaped as the derive writes literals: a control, a bidirectional override"},
    {"//// no\n/***/ /**/ // x\n/* a /* b */ c */ y", "y",
     "comments that are not docs, nested block comment"},
    {"/**\n * a\n */", "# [ doc = \"\\n * a\\n \" ]", "multi-line block doc"},
    {"#!/usr/bin/env run\nfn", "fn", "shebang line"},
    {"#![allow(x)]", "#! [ allow ( x ) ]", "inner attribute is no shebang"},
    {"", "", "empty input"},
};

// Comparing the text form pins token boundaries and joint spacing but says nothing of spans, which
// have their own tests below.
TEST(Lex, Roundtrip) {
  for (const RoundtripCase& c : ROUNDTRIP) {
    auto lexed = lex_source(c.source);
    EXPECT_EQ(text_of(lexed.tokens), c.text) << c.why << ": " << c.source;
  }
}

// The position is written line:column, with lines counted from 1 and columns from 0. Columns count
// characters, not bytes: in "é 😀" the emoji is at 1:2 although é takes two bytes.
struct FailCase {
  const char* source;
  const char* message;
  const char* at;
};

// An unterminated literal or comment is reported where it starts, prefix included, and an unclosed
// delimiter at its opener. A closer that does not match is reported at the closer itself, so "{ (
// }" fails at 1:4 and not at the parenthesis.
constexpr FailCase FAIL[] = {
    {"x \"abc", "unterminated double quote string", "1:2"},
    {"b\"abc", "unterminated double quote byte string", "1:0"},
    {"\n  r#\"abc\"", "unterminated raw string", "2:2"},
    {"r##\"abc\"#", "unterminated raw string", "1:0"},
    {"/* a", "unterminated block comment", "1:0"},
    {"/* /* */", "unterminated block comment", "1:0"},
    {"'", "unterminated character literal", "1:0"},
    {"'\\'", "unterminated character literal", "1:0"},
    {"'ab'", "character literal may only contain one codepoint", "1:0"},
    {"b'x", "unterminated byte constant", "1:0"},
    {"a )", "unexpected closing delimiter: `)`", "1:2"},
    {"( ]", "mismatched closing delimiter: `]`", "1:2"},
    {"{ ( }", "mismatched closing delimiter: `}`", "1:4"},
    {"x (\n[]", "unclosed delimiter: `(`", "1:2"},
    {"a \\ b", "unknown start of token: \\", "1:2"},
    {"é 😀", "unknown start of token: 😀", "1:2"},
    {"a \u0301", "unknown start of token: \u0301", "1:2"},
    {"r#self", "`self` cannot be a raw identifier", "1:0"},
    {"r#_", "`_` cannot be a raw identifier", "1:0"},
    {"x 'r#self", "`self` cannot be a raw lifetime", "1:2"},
    {"a \xff", "invalid UTF-8 in source", "1:2"},
};

TEST(Lex, Fail) {
  for (const FailCase& c : FAIL) {
    Context cx;
    auto result = lex::lex(c.source, cx);
    // An ASSERT, because the lines below read the error, which is there only if lexing failed. It
    // also ends the test, so later rows are not tried.
    ASSERT_FALSE(result.ok()) << c.source;
    EXPECT_EQ(result.error().message, c.message) << c.source;
    std::string at = std::to_string(result.error().at.line) + ":" + std::to_string(result.error().at.column);
    EXPECT_EQ(at, c.at) << c.source;
  }
}

TEST(Lex, SpacingOfPunctuation) {
  auto lexed = lex_source("+= 'a &'b");
  const auto& t = lexed.tokens.entries();
  // The seven entries are `+`, `=`, `'`, `a`, `&`, `'` and `b`: a lifetime takes two, its
  // apostrophe and its name. The count must hold before the entries are indexed.
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t[0].spacing, Spacing::Joint);
  EXPECT_EQ(t[1].spacing, Spacing::Alone);
  EXPECT_TRUE(t[2].is_joint() && t[2].is_punct('\''));
  EXPECT_TRUE(t[3].is_ident("a"));
  // A lifetime is no punctuation to the character before it.
  EXPECT_EQ(t[4].spacing, Spacing::Alone);
}

// Span ends are exclusive, and a tab counts as one character. On the second line é is at 2, the
// tab at 3 and the apostrophe at 4. The string starts at 2:7 and ends on the next line after the
// six characters `lines"`, hence 3:6.
TEST(Lex, SpansCountLinesAndCharacters) {
  auto lexed = lex_source("fn f() {\n  é\t'a \"two\nlines\"\n}");
  EXPECT_EQ(where(lexed, "fn"), "1:0-1:2");
  EXPECT_EQ(where(lexed, "é"), "2:2-2:3");
  EXPECT_EQ(where(lexed, "'"), "2:4-2:5");
  EXPECT_EQ(where(lexed, "a"), "2:5-2:6");
  EXPECT_EQ(where(lexed, "\"two\nlines\""), "2:7-3:6");
  EXPECT_EQ(where(lexed, "{"), "1:7-4:1");

  // Entries 0 and 1 are `fn` and `f`, so this is the empty parameter list. A group carries three
  // spans: the whole, its opening delimiter and its closing one.
  const Token& parens = lexed.tokens.entries()[2];
  ASSERT_TRUE(parens.is_group(Delimiter::Parenthesis));
  EXPECT_EQ(where(lexed.context(), parens.span), "1:4-1:6");
  EXPECT_EQ(where(lexed.context(), parens.open), "1:4-1:5");
  EXPECT_EQ(where(lexed.context(), parens.close), "1:5-1:6");
}

// The tokens made from a doc comment have no place of their own in the source, so each gets the
// span of the whole comment. Here that is seven characters from column 2, hence the end at 9;
// counted in bytes, é would make it 10.
TEST(Lex, DocTokensAllTakeTheCommentSpan) {
  auto lexed = lex_source("x\n  /// é d\ny");
  SpanId comment = span_of(lexed, "#");
  EXPECT_EQ(where(lexed.context(), comment), "2:2-2:9");
  for (const Token& t : lexed.tokens.entries()) {
    // Only x and y were written as tokens; the rest come from the comment.
    if (t.is_ident("x") || t.is_ident("y")) continue;
    EXPECT_EQ(t.span, comment) << t.text;
    if (t.is_group()) {
      EXPECT_TRUE(t.open == comment && t.close == comment);
    }
  }
}

// Compares pointers, not contents: the text of a word or literal must lie inside the source
// buffer. The source therefore has to outlive its tokens.
TEST(Lex, TextViewsTheSource) {
  std::string source = "ident 'life \"lit\" +";
  Context cx;
  auto result = lex::lex(source, cx);
  ASSERT_TRUE(result.ok());
  const char* begin = source.data();
  for (const Token& t : result.value().entries()) {
    if (t.is_punct()) continue;
    EXPECT_TRUE(t.text.data() >= begin && t.text.data() < begin + source.size()) << t.text;
  }
}

// A lexer or printer that recursed would need a stack frame for each of the 100000 levels.
TEST(Lex, DeepNestingNeedsNoRecursion) {
  constexpr size_t DEPTH = 100000;
  std::string source(DEPTH, '(');
  source.append(DEPTH, ')');
  auto lexed = lex_source(source);
  ASSERT_EQ(lexed.tokens.entry_count(), DEPTH);
  // The outermost group holds the 99999 others and the innermost holds none. Closing delimiters
  // add no entries.
  EXPECT_EQ(lexed.tokens.entries()[0].extent, DEPTH - 1);
  EXPECT_EQ(lexed.tokens.entries()[DEPTH - 1].extent, 0u);
  // There are 2 * DEPTH delimiters with a space between neighbours, so 4 * DEPTH - 1 characters.
  // At depth 2 that is "( ( ) )", 7 characters.
  EXPECT_EQ(text_of(lexed.tokens).size(), DEPTH * 4 - 1);

  Context cx;
  std::string unclosed(DEPTH, '[');
  auto result = lex::lex(unclosed, cx);
  ASSERT_FALSE(result.ok());
  // Of many unclosed delimiters the last one opened is reported.
  EXPECT_EQ(result.error().at.column, DEPTH - 1);
}

}  // namespace
}  // namespace marrowkit
