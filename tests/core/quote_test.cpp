/*
 * Checks the template language that turns text with `#name` holes and `#( ... )*` repetitions into
 * token streams. One group of tests builds streams through `quote`, `quote_spanned` or a `Builder`
 * and compares either their text form or single entries, where spacing, group extents and spans
 * can be seen. The other group passes template text and a list of argument kinds straight to
 * `detail::template_problem` and compares the verdict, without building any tokens. Arguments are
 * matched to holes by the order in which each name first appears, so the order of arguments in a
 * call matters throughout.
 */
#include "quote/quote.h"

#include "base/std_interop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "token/text_form.h"

namespace marrowkit::quote {
namespace {

TokenStream ident_stream(std::string_view name, SpanId span = SpanId::call_site()) {
  TokenStream s;
  s.push_ident(name, span);
  return s;
}

// Makes one stream per name, because a list argument supplies one element for each round of a
// repetition. All of them share the given span, which lets the span tests tell list tokens from
// template tokens.
Vec<TokenStream> ident_streams(std::initializer_list<std::string_view> names, SpanId span = {}) {
  Vec<TokenStream> out;
  for (std::string_view n : names) out.push_back(ident_stream(n, span));
  return out;
}

// The maker is a plain function pointer, so a row's lambda must not capture anything. Templates
// that need local arguments are therefore tested in tables built inside the tests instead.
struct TextCase {
  const char* why;
  String (*make)();
  const char* expected;
};

// clang-format off
const TextCase PLAIN_TEMPLATES[] = {
    {"paths and arrows", [] { return to_text(quote("impl ::core::fmt::Display for E { fn fmt ( & self ) -> ::core::fmt::Result { } }")); },
     "impl :: core :: fmt :: Display for E { fn fmt ( & self ) -> :: core :: fmt :: Result { } }"},
    {"joint pairs", [] { return to_text(quote("a => b .. c -> d")); }, "a => b .. c -> d"},
    {"punctuation before a space is alone", [] { return to_text(quote(": : = >")); }, ": : = >"},
    {"lifetimes", [] { return to_text(quote("< '_request > & 'static str &'a T")); }, "< '_request > & 'static str &'a T"},
    {"attribute hash is punctuation", [] { return to_text(quote("# [ allow ( unused ) ] # ! #")); }, "# [ allow ( unused ) ] # ! #"},
    {"raw identifiers", [] { return to_text(quote("r#type r # x")); }, "r#type r # x"},
    {"literals as written", [] { return to_text(quote("0 0u8 1_000 \"a \\\"b\\\" {c}\" \"\"")); }, "0 0u8 1_000 \"a \\\"b\\\" {c}\" \"\""},
    {"whitespace of any kind", [] { return to_text(quote("\n\ta\r\n  ( )\t")); }, "a ( )"},
    {"empty template", [] { return to_text(quote("")); }, ""},
    {"macro call", [] { return to_text(quote("::core::write ! ( __formatter , \"x\" )")); }, ":: core :: write ! ( __formatter , \"x\" )"},
};
// clang-format on

TEST(Quote, TemplatesStandForThemselves) {
  // The expected text is not always the template: the text form puts spaces between tokens but
  // keeps joint punctuation together, so `::core` comes back as `:: core`, while `=>` and
  // `'static` stay whole.
  for (const TextCase& c : PLAIN_TEMPLATES) EXPECT_EQ(c.make(), c.expected) << c.why;
}

TEST(Quote, GroupsAreBuiltAsTrees) {
  TokenStream s = quote("a ( b [ c ] { } ) d");
  const Vec<Token>& e = s.entries();
  // Entries are stored flat, with each group ahead of its contents and no entry for a closing
  // delimiter. The seven are `a`, `(`, `b`, `[`, `c`, `{` and `d`.
  ASSERT_EQ(e.size(), 7u);
  EXPECT_TRUE(e[1].is_group(Delimiter::Parenthesis));
  // The extent counts nested entries too: `b`, `[`, `c` and `{` make 4. The next sibling of a
  // group is at its index plus 1 plus its extent, here 1 + 1 + 4 = 6, which is `d`.
  EXPECT_EQ(e[1].extent, 4u);
  EXPECT_TRUE(e[3].is_group(Delimiter::Bracket));
  EXPECT_EQ(e[3].extent, 1u);
  EXPECT_TRUE(e[5].is_group(Delimiter::Brace));
  EXPECT_EQ(e[5].extent, 0u);
  EXPECT_TRUE(e[6].is_ident("d"));
}

TEST(Quote, PunctuationBeforeAHoleIsAlone) {
  TokenStream ty = ident_stream("T");
  TokenStream s = quote("#ty ::#ty", ty);
  const Vec<Token>& e = s.entries();
  // The entries are `T`, two colons and `T`. The first colon is joint with the second, but the
  // second must be alone although the hole touches it in the template.
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[1].spacing, Spacing::Joint);
  EXPECT_EQ(e[2].spacing, Spacing::Alone);
}

TEST(Quote, HolesOfEachKind) {
  TokenStream generics = quote("< T : Clone >");
  TokenStream empty;
  TokenStream ty = ident_stream("S");
  // The extra `rest` shows where an interpolated group ends: passing its first entry must bring
  // along `a , b` but not the sibling after the group.
  TokenStream pair = quote("( a , b ) rest");
  Token name = Token::ident("E", SpanId::call_site());

  // `#g` occurs twice but takes one argument, so the three arguments fill `g`, `ty` and `none` in
  // that order. The empty stream leaves no trace in the output.
  EXPECT_EQ(to_text(quote("impl #g X for #ty #g #none { }", generics, ty.slice(), empty)),
            "impl < T : Clone > X for S < T : Clone > { }");
  EXPECT_EQ(to_text(quote("enum #name { }", name)), "enum E { }");
  // A group given as one token brings its contents along.
  EXPECT_EQ(to_text(quote("f #t", pair.entries()[0])), "f ( a , b )");
}

TEST(Quote, Repetitions) {
  Vec<TokenStream> abc = ident_streams({"a", "b", "c"});
  Vec<TokenStream> xyz = ident_streams({"x", "y", "z"});
  Vec<TokenStream> none;
  TokenStream ty = ident_stream("T");

  struct Case {
    const char* why;
    std::string text;
    const char* expected;
  };
  // These rows call `quote` while the table is being built, since they use the local lists. Where
  // two lists appear, the first argument belongs to the first hole name met: in the `match` row
  // `#v` comes before `#n`, so `xyz` is passed before `abc`.
  const Case cases[] = {
      {"separator", to_text(quote("#( #n ),*", abc)), "a , b , c"},
      {"terminator written inside", to_text(quote("#( #n , )*", abc)), "a , b , c ,"},
      {"other separator", to_text(quote("T : #( #n )+*", abc)), "T : a + b + c"},
      {"zero elements", to_text(quote("[ #( #n ),* ]", none)), "[ ]"},
      {"lists zipped, plain hole repeated", to_text(quote("#( #n : #ty = #v ; )*", abc, ty, xyz)),
       "a : T = x ; b : T = y ; c : T = z ;"},
      {"groups inside", to_text(quote("#( ( #n [ { #v } ] ) );*", abc, xyz)),
       "( a [ { x } ] ) ; ( b [ { y } ] ) ; ( c [ { z } ] )"},
      {"inside groups, twice", to_text(quote("match ( #( #v , )* ) { ( #( #n , )* ) => w }", xyz, abc)),
       "match ( x , y , z , ) { ( a , b , c , ) => w }"},
      {"joint punctuation inside", to_text(quote("#( ::#n )*", abc)), ":: a :: b :: c"},
      {"no hole or close inside a literal or raw identifier", to_text(quote("#( r#type #n \"#x )\" )*", abc)),
       "r#type a \"#x )\" r#type b \"#x )\" r#type c \"#x )\""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.why;
}

TEST(Quote, AppendsToWhatIsThere) {
  TokenStream out = quote("a");
  // The builder writes to the end of `out` and does not replace its contents. `spanned` yields a
  // builder for the same stream with another span, so `c` lands at index 2 and carries span 3.
  Builder q(out);
  q.emit("b");
  q.spanned(SpanId{3}).emit("c");
  EXPECT_EQ(to_text(out), "a b c");
  EXPECT_EQ(out.entries()[2].span, SpanId{3});
}

TEST(Quote, TemplateTokensTakeTheBuilderSpan) {
  const SpanId s{7};
  TokenStream out = quote_spanned(s, "# [ x ] impl < 'a > #( #n ),* { }", ident_streams({"p", "q"}));
  for (const Token& t : out.entries()) {
    // `p` and `q` come from the list argument and keep its span, so they are left out of the
    // comparison. The separating comma belongs to the template and is checked.
    if (t.is_ident("p") || t.is_ident("q")) continue;
    EXPECT_EQ(t.span, s) << t.text;
    // A group carries three spans, for the whole and for each delimiter, and all of them must
    // follow the builder.
    if (t.is_group()) {
      EXPECT_EQ(t.open, s);
      EXPECT_EQ(t.close, s);
    }
  }
  // Without an explicit span everything is at the call site.
  TokenStream plain = quote("( a , 'b )");
  for (const Token& t : plain.entries()) {
    EXPECT_TRUE(t.span.is_call_site());
    if (t.is_group()) {
      EXPECT_TRUE(t.open.is_call_site() && t.close.is_call_site());
    }
  }
}

TEST(Quote, PrivateModuleIsAlwaysAtTheCallSite) {
  TokenStream out = quote_spanned(SpanId{5}, "::marrowkit::__private21::Error");
  for (const Token& t : out.entries()) {
    // The exception covers that one identifier: the colons, `marrowkit` and `Error` around it
    // still take span 5.
    EXPECT_EQ(t.span, t.is_ident("__private21") ? SpanId::call_site() : SpanId{5}) << t.text;
  }
}

TEST(Quote, InterpolatedTokensKeepTheirSpans) {
  const SpanId builder{1}, slice_span{2}, token_span{3}, list_span{4};
  TokenStream slice = quote_spanned(slice_span, "( x )");
  Token token = Token::ident("__private21", token_span);
  Vec<TokenStream> items = ident_streams({"m", "n"}, list_span);
  TokenStream out = quote_spanned(builder, "#s #t #( #l )*", slice, token, items);

  const Vec<Token>& e = out.entries();
  // The five entries are the group, its `x`, the single token, `m` and `n`. The template consists
  // of holes and a repetition without a separator, so the builder's span 1 must not show up on any
  // of them.
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].span, slice_span);
  EXPECT_EQ(e[0].open, slice_span);
  EXPECT_EQ(e[1].span, slice_span);
  // An interpolated `__private21` is not the template's: it keeps its span.
  EXPECT_EQ(e[2].span, token_span);
  EXPECT_EQ(e[3].span, list_span);
  EXPECT_EQ(e[4].span, list_span);
}

TEST(Quote, SeparatorTakesTheBuilderSpan) {
  TokenStream out = quote_spanned(SpanId{9}, "#( #n ),*", ident_streams({"a", "b"}));
  // Two elements give one separator, so the comma is at index 1, with nothing after `b`.
  ASSERT_EQ(out.entry_count(), 3u);
  EXPECT_TRUE(out.entries()[1].is_punct(','));
  EXPECT_EQ(out.entries()[1].spacing, Spacing::Alone);
  EXPECT_EQ(out.entries()[1].span, SpanId{9});
}

TEST(Quote, FillsWriteInPlace) {
  TokenStream ty = ident_stream("T");
  // A fill is a callback that receives a builder for the stream under construction, so it can
  // write both through a template and directly to `out()`.
  const auto body = [&](const Builder& q) {
    q.emit("let x : #ty ;", ty);
    // Enough tokens to move the stream: the open groups must survive it.
    for (int i = 0; i < 1000; ++i) q.out().push_ident("y", SpanId::call_site());
  };
  TokenStream out = quote_spanned(SpanId{6}, "fn f ( ) { #body } #ty", fill(body), ty);
  const Vec<Token>& e = out.entries();
  // Before the fill come `fn`, `f`, `(` and `{`. The fill adds 5 tokens from `let` to `;` and 1000
  // times `y`, and the last `T` follows: 4 + 1005 + 1 = 1010.
  ASSERT_EQ(e.size(), 1010u);
  EXPECT_TRUE(e[3].is_group(Delimiter::Brace));
  // The extent is 5 + 1000. It leaves out the final `T`, which shows that the brace was closed
  // right after the fill returned.
  EXPECT_EQ(e[3].extent, 1005u);
  // The fill's builder has the template's span.
  EXPECT_TRUE(e[4].is_ident("let"));
  EXPECT_EQ(e[4].span, SpanId{6});
  EXPECT_TRUE(e[1008].is_ident("y"));
  EXPECT_TRUE(e[1009].is_ident("T"));
}

TEST(Quote, ListsOfOneRepetitionMustMatch) {
  Vec<TokenStream> two = ident_streams({"a", "b"});
  Vec<TokenStream> three = ident_streams({"a", "b", "c"});
  try {
    quote("#( #a #b ),*", two, three);
    // Reached when `quote` returns normally; without this line a missing exception would let the
    // test pass.
    ADD_FAILURE() << "no exception";
  } catch (const Defect& defect) {
    EXPECT_NE(defect.what.find("differ in length in the template \"#( #a #b ),*\""), Str::npos)
        << defect.what;
  }
}

// The kinds of a case's arguments, one letter each: Tree, List, Fill.
Vec<HoleKind> kinds_of(std::string_view letters) {
  Vec<HoleKind> kinds;
  // Letters other than `L` and `F` become Tree, so a mistyped letter in a row is not noticed here.
  // An empty string means no arguments.
  for (char c : letters)
    kinds.push_back(c == 'L' ? HoleKind::List : c == 'F' ? HoleKind::Fill : HoleKind::Tree);
  return kinds;
}

// One kind per distinct hole, in order of first appearance: `g` and `ty` are trees and `n` is a
// list.
constexpr HoleKind TREE_TREE_LIST[] = {HoleKind::Tree, HoleKind::Tree, HoleKind::List};
// Evaluated while compiling, so this also requires `template_problem` to stay usable in constant
// expressions; a wrong verdict stops the build.
static_assert(detail::template_problem("impl #g X for #ty { fn f ( ) -> 'a { #( #n ),* } }",
                                       TREE_TREE_LIST) == detail::TemplateProblem::None);
static_assert(detail::template_problem("( ]") == detail::TemplateProblem::UnbalancedDelimiters);

TEST(CheckTemplate, MalformedTemplatesAreRejected) {
  using P = detail::TemplateProblem;
  // `kinds` has one letter for each argument, not for each hole. Rows with too few or too many
  // letters are deliberate and expect a mismatch verdict. The `& self` row expects None, as a
  // contrast to `&self`, which lacks the space.
  struct Case {
    const char* text;
    const char* kinds;
    P why;
  };
  // clang-format off
  const Case cases[] = {
      {"( a",                 "",    P::UnclosedDelimiter},
      {"a )",                 "",    P::UnbalancedDelimiters},
      {"( a ]",               "",    P::UnbalancedDelimiters},
      {"{ ( } )",             "",    P::UnbalancedDelimiters},
      {"#( #a )",             "L",   P::RepetitionEnd},
      {"#( #a ),",            "L",   P::RepetitionEnd},
      {"#( #a ) *",           "L",   P::RepetitionEnd},
      {"#( #a )'*",           "L",   P::RepetitionEnd},
      {"#( #a",               "L",   P::UnclosedDelimiter},
      {"#( a b )*",           "",    P::RepetitionWithoutList},
      {"#( #t )*",            "T",   P::RepetitionWithoutList},
      {"#( #a #( #b )* )*",   "LL",  P::NestedRepetition},
      {"' a",                 "",    P::LoneApostrophe},
      {"'a'",                 "",    P::CharacterLiteral},
      {"\"open",              "",    P::UnterminatedString},
      {"\"ends in \\\"",      "",    P::UnterminatedString},
      {"a ` b",               "",    P::UnexpectedCharacter},
      {"a \\ b",              "",    P::UnexpectedCharacter},
      {"r#self",              "",    P::NotARawIdentifier},
      // Holes against arguments: a misspelt hole is one more hole.
      {"impl #ty for #tyy",   "T",   P::HoleWithoutArgument},
      {"impl #ty",            "TT",  P::ArgumentWithoutHole},
      {"a",                   "F",   P::ArgumentWithoutHole},
      {"#n",                  "L",   P::ListOutsideRepetition},
      {"#( #n #f )*",         "LF",  P::FillInsideRepetition},
      {"#a #b #c #d #e #f #g #h #i #j #k #l #m #n #o #p #q", "TTTTTTTTTTTTTTTTT", P::TooManyHoles},
      // One spelling: tokens apart, but for joint punctuation and paths.
      {"f(x)",                "",    P::TokensNotApart},
      {"( x)",                "",    P::TokensNotApart},
      {"()",                  "",    P::TokensNotApart},
      {"a, b",                "",    P::TokensNotApart},
      {"self.x",              "",    P::TokensNotApart},
      {"& self",              "",    P::None},
      {"&self",               "",    P::TokensNotApart},
      {"#[doc]",              "",    P::TokensNotApart},
      {"&#t",                 "T",   P::TokensNotApart},
      {"#t, ",                "T",   P::TokensNotApart},
      {"\"x\";",              "",    P::TokensNotApart},
      {"#( #n ),*;",          "L",   P::TokensNotApart},
      {"write!( )",           "",    P::TokensNotApart},
  };
  // clang-format on
  for (const Case& c : cases) {
    const Vec<HoleKind> kinds = kinds_of(c.kinds);
    EXPECT_EQ(detail::template_problem(c.text, kinds), c.why) << c.text;
  }

  std::string deep;
  // Each pass wraps the text in one more pair of parentheses, so the loop ends at exactly the
  // permitted depth. The line after next adds a single pair and must fail, which pins the limit
  // from both sides.
  for (int i = 0; i < detail::MAX_TEMPLATE_DEPTH; ++i) deep = "( " + deep + " )";
  EXPECT_EQ(detail::template_problem(deep), P::None);
  EXPECT_EQ(detail::template_problem("( " + deep + " )"), P::NestsTooDeeply);
}

TEST(CheckTemplate, WellFormedTemplatesPass) {
  struct Case {
    const char* text;
    const char* kinds;
  };
  // These rows sit close to rejected ones: `#a` is used twice with one argument, `#(` inside a
  // string opens no repetition, and `::` may touch a hole or stand apart from it.
  const Case cases[] = {
      {"", ""},
      {"# [ a ] # ! #", ""},
      {"#( #a ),* #( #b );* #( #c )*", "LLL"},
      {"r#type 'static &'a ::x => \"#( \\\" )\" 0x1F", ""},
      {"#a #b #( #c )* #a", "TFL"},
      {"::core::fmt ::#t :: #t ( )", "T"},
  };
  for (const Case& c : cases) {
    const Vec<HoleKind> kinds = kinds_of(c.kinds);
    EXPECT_EQ(detail::template_problem(c.text, kinds), detail::TemplateProblem::None) << c.text;
  }
}

}  // namespace
}  // namespace marrowkit::quote
