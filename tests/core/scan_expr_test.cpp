/*
 * Checks how far `scan_expr` moves a parse stream: over exactly one Rust expression, stopping at
 * the comma that ends it or at the end of input. Source text is lexed, wrapped in a `ParseStream`
 * and scanned, and then both the consumed and the remaining tokens are compared. Failures are
 * checked by message and position. They come in two kinds, the scanner's own "unsupported
 * expression" errors and errors passed on from the parsers it calls for parts such as paths.
 */
#include <gtest/gtest.h>

#include <string>

#include "derive/scan_expr.h"
#include "test_support.h"

namespace marrowkit::derive {
namespace {

using testing::lex_source;
using testing::Lexed;
using testing::normalized;
using testing::text_of;
using testing::where;

struct WholeCase {
  const char* expr;
  const char* why;
};

// Each must be consumed whole, alone and in front of a following argument.
// clang-format off
const WholeCase WHOLE[] = {
    {"a",                                     "a path"},
    {"f(x, y)",                               "commas inside a group"},
    {"[a, b]",                                "an array"},
    {"S { a: 1, b: 2 }",                      "a struct literal outside a head"},
    {"if c { 1 } else if d { 2 } else { 3 }", "an if chain"},
    {"match x { A => 1, _ => 2 }",            "a match"},
    {"while i < n { }",                       "a while loop"},
    {"for x in v { }",                        "a for loop"},
    {"if let Some(x) = y { x } else { 0 }",   "if let"},
    {"|x| x + 1",                             "a closure"},
    {"move || a",                             "a move closure"},
    {"async move { }",                        "an async block"},
    {"for<'a> |x: &'a u8| *x",                "a closure with lifetimes"},
    {"|x| -> u8 { x }",                       "a closure with a return type"},
    {"const { 1 }",                           "a const block"},
    {"unsafe { f() }",                        "an unsafe block"},
    {"x as u8",                               "a cast"},
    {"x.await",                               "await"},
    {"x.0.1",                                 "tuple indices"},
    {"x.f::<T>()",                            "a method with turbofish"},
    {"Vec::<u8>::new()",                      "a path with turbofish"},
    {"<T as Tr>::f()",                        "a qualified path"},
    {"x?",                                    "try"},
    {"x += 1",                                "a compound assignment"},
    {"x = 5",                                 "an assignment"},
    {"a == b",                                "== is an operator, not an assignment"},
    {"a != b",                                "!= after a path"},
    {"a..",                                   "an open range"},
    {"a..b",                                  "a range"},
    {"..",                                    "a full range"},
    {"..=5",                                  "an inclusive range"},
    {"&raw const x",                          "a raw pointer"},
    {"&raw",                                  "a reference to `raw`"},
    {"&mut x",                                "a mutable reference"},
    {"-1",                                    "a negative literal"},
    {"!x",                                    "not"},
    {"*x",                                    "deref"},
    {"vec![1, 2]",                            "a macro call"},
    {"'a: loop { }",                          "a labelled loop"},
    {"#[allow(x)] y",                         "an attribute on an expression"},
    {"return",                                "a bare return"},
    {"return x",                              "a return with a value"},
    {"break 'a v",                            "break with label and value"},
    {"break",                                 "a bare break"},
    {"continue",                              "continue"},
    {"continue 'a",                           "continue with a label"},
    {"_",                                     "an underscore"},
    {"\"text\"",                              "a literal"},
};
// clang-format on

TEST(ScanExpr, ConsumesWholeExpressions) {
  for (const WholeCase& c : WHOLE) {
    // The second tail shows that the scan stops by itself and not just because the input ran out.
    // It matters most for expressions that may go on or not: in `return, next` the comma must not
    // be taken for the start of a value.
    for (const char* tail : {"", ", next"}) {
      const std::string source = std::string(c.expr) + tail;
      // The stream reads from a slice of `lexed`, so `lexed` has to stay alive until the last
      // comparison.
      Lexed lexed = lex_source(source);
      syntax::ParseStream input(lexed.slice(), SpanId::call_site());
      const syntax::Status status = scan_expr(input);
      ASSERT_TRUE(status.ok()) << source << " (" << c.why << "): " << status.error().message;
      // `since` gives what was consumed, counted from the start of the slice. A scan that stopped
      // early, say after `a` in `a..b`, would return a shorter text here.
      EXPECT_EQ(text_of(input.since(lexed.slice().begin_ptr())), normalized(c.expr))
          << source << " (" << c.why << ")";
      // The comma itself must still be there, because it is left for the caller to consume.
      EXPECT_EQ(text_of(input.remaining()), normalized(tail)) << source;
    }
  }
}

// Builds the tokens by hand, since a group without visible delimiters cannot be written as source
// text. The input is the group `a , b`, then `* c ,`. The comma in the group must not end the
// scan, while the last one must.
TEST(ScanExpr, AnInvisibleGroupIsOneOperand) {
  Context cx;
  TokenStream tokens;
  // What is pushed until `close_group` gets this handle back becomes the content of the group.
  const size_t group = tokens.open_group(Delimiter::None, SpanId::call_site());
  tokens.push_ident("a", SpanId::call_site());
  tokens.push_punct(',', Spacing::Alone, SpanId::call_site());
  tokens.push_ident("b", SpanId::call_site());
  tokens.close_group(group);
  // An operator right after the group shows that scanning goes on behind it, with the group as the
  // left operand.
  tokens.push_punct('*', Spacing::Alone, SpanId::call_site());
  tokens.push_ident("c", SpanId::call_site());
  tokens.push_punct(',', Spacing::Alone, SpanId::call_site());
  // The slice is taken after the last push, so that it covers the finished stream.
  syntax::ParseStream input(tokens.slice(), SpanId::call_site());
  ASSERT_TRUE(scan_expr(input).ok());
  EXPECT_EQ(text_of(input.remaining()), ",");
}

struct FailCase {
  const char* expr;
  const char* message;
  const char* at;  // the token the error points at, or nullptr for the end of input
  // Counted from zero. In `|x| -> u8 x` the first `x` is the closure's parameter, so the row gives
  // 1 to point at the body, which has to be a block after a return type.
  size_t nth = 0;  // which of the tokens spelled `at`
};

// clang-format off
const FailCase UNSUPPORTED[] = {
    {"if x",          "unexpected end of input, unsupported expression", nullptr},
    {"if x, y",       "unsupported expression",                          ","},
    {"while a",       "unexpected end of input, unsupported expression", nullptr},
    {"for x in v",    "unexpected end of input, unsupported expression", nullptr},
    {"loop x",        "unsupported expression",                          "x"},
    {"x.match",       "unsupported expression",                          "match"},
    {"move x",        "unsupported expression",                          "x"},
    {"async x",       "unsupported expression",                          "x"},
    {"|x| -> u8 x",   "unsupported expression",                          "x", 1},
    {"|x",            "unexpected end of input, unsupported expression", nullptr},
    {"'a loop { }",   "unsupported expression",                          "loop"},
    {"a b",           "unsupported expression",                          "b"},
    {"x.",            "unexpected end of input, unsupported expression", nullptr},
};
// clang-format on

TEST(ScanExpr, RejectsUnsupportedExpressions) {
  // These inputs start out as valid expressions and then break a rule of the scanner: `if x, y`
  // reaches the comma while a block is still due, and in `a b` nothing joins the second operand to
  // the first.
  for (const FailCase& c : UNSUPPORTED) {
    Lexed lexed = lex_source(c.expr);
    syntax::ParseStream input(lexed.slice(), SpanId::call_site());
    const syntax::Status status = scan_expr(input);
    ASSERT_FALSE(status.ok()) << c.expr;
    EXPECT_EQ(status.error().message, c.message) << c.expr;
    // At the end of input there is no token to point at, so the error falls back to the span
    // handed to the `ParseStream`, which is the call site here.
    const std::string expected_at = c.at ? where(lexed, c.at, c.nth) : "call site";
    EXPECT_EQ(where(lexed.context(), status.error().start), expected_at) << c.expr;
  }
}

TEST(ScanExpr, ParserFailuresEndTheScanWithTheParsersError) {
  // An operand that starts with a stray token fails in the path parser, not
  // with the scanner's own message.
  for (const char* expr : {",", "=> x", "> x", "x as", "x.f::<"}) {
    // The rows `x as` and `x.f::<` run out of input inside a type or its arguments, so even an
    // early end is reported by the parser in charge there.
    Lexed lexed = lex_source(expr);
    syntax::ParseStream input(lexed.slice(), SpanId::call_site());
    const syntax::Status status = scan_expr(input);
    ASSERT_FALSE(status.ok()) << expr;
    // The test looks for a part of the text because the scanner's end-of-input message contains
    // the same words. What the parser says instead is left open.
    EXPECT_EQ(status.error().message.find("unsupported expression"), std::string::npos)
        << expr << ": " << status.error().message;
  }
}

}  // namespace
}  // namespace marrowkit::derive
