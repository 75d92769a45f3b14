/*
 * Tests the token layer from the bottom up: the flat TokenStream, its text form, the SpanTable,
 * the TextArena and string literal escaping, and last the test helpers themselves. Streams are
 * built by hand with a default span where only structure and text matter. The span tests build a
 * small table, derive new ids from its entries and ask for location and resolution apart, since an
 * id may take the two from different sources.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_support.h"
#include "token/context.h"
#include "token/string_literal.h"
#include "token/text_form.h"
#include "token/token.h"

namespace marrowkit {
namespace {

using testing::lex_source;
using testing::text_of;
using testing::where;

// Six entries, at indexes 0 to 5: a, the parenthesis group, b, the bracket group, c, d. The inner
// group closes first, and closing adds no entry.
TokenStream sample_groups() {
  // a ( b [ c ] ) d
  TokenStream s;
  SpanId span;
  s.push_ident("a", span);
  size_t outer = s.open_group(Delimiter::Parenthesis, span);
  s.push_ident("b", span);
  size_t inner = s.open_group(Delimiter::Bracket, span);
  s.push_ident("c", span);
  s.close_group(inner);
  s.close_group(outer);
  s.push_ident("d", span);
  return s;
}

TEST(TokenStream, GroupsAreFlatPreOrderWithExtents) {
  TokenStream s = sample_groups();
  const auto& t = s.entries();
  ASSERT_EQ(t.size(), 6u);
  // The extent counts the entries inside at all depths: b, the bracket group and c make 3.
  EXPECT_EQ(t[1].extent, 3u);
  EXPECT_EQ(t[3].extent, 1u);
  EXPECT_EQ(TokenSlice::next_tree(&t[1]), &t[5]);

  std::vector<std::string> top;
  for (const Token& tree : s.slice()) top.push_back(tree.is_group() ? "group" : std::string(tree.text));
  EXPECT_EQ(top, (std::vector<std::string>{"a", "group", "d"}));
  EXPECT_EQ(s.slice().last_tree(), &t[5]);
  // The last tree is the bracket group at index 3, not c at 4, which lies inside it.
  EXPECT_EQ(TokenSlice::contents(&t[1]).last_tree(), &t[3]);
  EXPECT_EQ(text_of(TokenSlice::contents(&t[1])), "b [ c ]");
  EXPECT_EQ(TokenSlice().last_tree(), nullptr);
}

TEST(TokenStream, AppendCopiesWholeTreesEvenFromItself) {
  TokenStream s = sample_groups();
  TokenStream copy;
  copy.append(TokenSlice(&s.entries()[1], &s.entries()[5]));
  EXPECT_EQ(text_of(copy), "( b [ c ] )");
  EXPECT_EQ(copy.entries()[0].extent, 3u);

  // Appending a stream to itself must not read entries the growth moved.
  s.append(s.slice());
  EXPECT_EQ(text_of(s), "a ( b [ c ] ) d a ( b [ c ] ) d");
  EXPECT_EQ(s.entries()[7].extent, 3u);
}

TEST(TokenStream, PunctuationHelpers) {
  TokenStream s;
  // The first colon becomes joint and the last one not; the lifetime adds a joint quote and an
  // identifier, and the empty string adds nothing, which makes five entries with the plus.
  s.push_puncts("::", SpanId{});
  s.push_lifetime("a", SpanId{});
  s.push_punct('+', Spacing::Alone, SpanId{});
  s.push_puncts("", SpanId{});
  const auto& t = s.entries();
  ASSERT_EQ(t.size(), 5u);
  EXPECT_TRUE(t[0].is_joint() && !t[1].is_joint() && t[2].is_joint());
  EXPECT_TRUE(t[2].is_punct('\'') && t[3].is_ident("a"));
  EXPECT_EQ(text_of(s), ":: 'a +");
}

TEST(TokenStream, PushingAGroupAsALeafClaimsNoContents) {
  TokenStream s = sample_groups();
  TokenStream leaf;
  leaf.push(s.entries()[1]);
  // Only the group's own entry was copied, so the old extent of 3 would take in entries that do
  // not belong to it.
  EXPECT_EQ(leaf.entries()[0].extent, 0u);
  EXPECT_EQ(text_of(leaf), "( )");
  // A stream pushing its own entries keeps them whole while it grows.
  for (int i = 0; i < 20; ++i) leaf.push(leaf.entries()[0]);
  EXPECT_EQ(text_of(leaf),
            "( ) ( ) ( ) ( ) ( ) ( ) ( ) ( ) ( ) ( ) ( ) ( ) ( ) ( ) ( ) ( ) ( ) ( ) ( ) ( ) ( )");
}

TEST(TextForm, Rules) {
  SpanId span;
  TokenStream s;
  s.push_ident("f", span);
  s.close_group(s.open_group(Delimiter::Parenthesis, span));
  size_t none = s.open_group(Delimiter::None, span);
  s.push_ident("x", span);
  // Joint, but last in its group: the next thing is no punctuation, so the text has a space after
  // the plus.
  s.push_punct('+', Spacing::Joint, span);
  s.close_group(none);
  // An empty invisible group leaves no trace in the plain text, and shows as a bare pair of
  // brackets in the marked one.
  s.close_group(s.open_group(Delimiter::None, span));
  s.push_literal("1", span);
  size_t brace = s.open_group(Delimiter::Brace, span);
  s.push_punct('=', Spacing::Joint, span);
  s.close_group(brace);
  s.push_punct('-', Spacing::Joint, span);
  s.push_punct('>', Spacing::Joint, span);
  s.push_ident("y", span);
  // A joint punctuation glues only to the punctuation right after it.
  EXPECT_EQ(to_text(s), "f ( ) x + 1 { = } -> y");
  EXPECT_EQ(to_text(s, true), "f ( ) \u27e6 x + \u27e7 \u27e6 \u27e7 1 { = } -> y");
}

TEST(TextForm, MarkedInvisibleGroupsTellSequencesApart) {
  SpanId span;
  TokenStream grouped;
  size_t g = grouped.open_group(Delimiter::None, span);
  grouped.push_ident("a", span);
  grouped.close_group(g);
  grouped.push_ident("b", span);
  TokenStream flat;
  flat.push_ident("a", span);
  flat.push_ident("b", span);
  EXPECT_EQ(to_text(grouped), to_text(flat));
  EXPECT_NE(to_text(grouped, true), to_text(flat, true));
}

TEST(SpanTable, GivenSpansAreOpaqueAndNewOnesFollowThem) {
  // A count of 3 takes ids 0 to 2, with the call site at 0, so the first added source gets id 3.
  SpanTable table(3);
  EXPECT_EQ(table.entry(SpanId{0}).origin, SpanOrigin::CallSite);
  EXPECT_EQ(table.entry(SpanId{2}).origin, SpanOrigin::Given);
  EXPECT_FALSE(table.location(SpanId{2}));
  SpanId source = table.add_source({{1, 0}, {1, 3}});
  EXPECT_EQ(source.value, 3u);
  EXPECT_EQ(table.location(source), (SourceRange{{1, 0}, {1, 3}}));
  EXPECT_EQ(SpanTable(0).given_count(), 1u);
}

TEST(SpanTable, ResolvedAtTakesLocationFromOneAndNamesFromTheOther) {
  SpanTable table(2);
  SpanId here = table.add_source({{2, 4}, {2, 8}});
  SpanId given{1};
  SpanId mixed = table.resolved_at(here, given);
  EXPECT_EQ(table.location(mixed), table.location(here));
  EXPECT_EQ(table.resolution(mixed), given);
  // mixed is itself derived, so its names are followed on to given.
  EXPECT_EQ(table.resolution(table.resolved_at(given, mixed)), given);
  EXPECT_FALSE(table.location(table.resolved_at(given, here)));
}

TEST(SpanTable, AtCallSiteKeepsTheLocationAndAddsNoNeedlessOperation) {
  SpanTable table(2);
  SpanId here = table.add_source({{2, 4}, {2, 8}});
  SpanId moved = table.at_call_site(here);
  EXPECT_EQ(table.location(moved), table.location(here));
  EXPECT_TRUE(table.resolution(moved).is_call_site());
  const uint32_t size = table.size();
  EXPECT_EQ(table.at_call_site(moved), moved);
  EXPECT_TRUE(table.at_call_site(SpanId::call_site()).is_call_site());
  EXPECT_EQ(table.size(), size);
  EXPECT_TRUE(table.resolution(table.at_call_site(SpanId{1})).is_call_site());
}

TEST(SpanTable, JoinCoversBothEndsOrFallsBack) {
  SpanTable table(2);
  SpanId first = table.add_source({{1, 2}, {1, 5}});
  SpanId last = table.add_source({{3, 0}, {3, 1}});
  EXPECT_EQ(table.location(table.join(first, last, first)), (SourceRange{{1, 2}, {3, 1}}));
  // An end without a location cannot be joined: the fallback stands in.
  EXPECT_EQ(table.location(table.join(first, SpanId{1}, last)), table.location(last));

  // With joining off, both ends have locations and the fallback b is still used, for location and
  // names alike.
  SpanTable stable(1, false);
  SpanId a = stable.add_source({{1, 0}, {1, 1}});
  SpanId b = stable.add_source({{1, 4}, {1, 5}});
  SpanId joined = stable.join(a, b, b);
  EXPECT_EQ(stable.location(joined), stable.location(b));
  EXPECT_EQ(stable.resolution(joined), b);
}

TEST(SpanTable, UnknownIdsBehaveAsTheCallSite) {
  SpanTable table;
  // 1000 lies far beyond the table, and must read as the call site instead of out of bounds.
  SpanId unknown{1000};
  EXPECT_EQ(table.entry(unknown).origin, SpanOrigin::CallSite);
  EXPECT_FALSE(table.location(unknown));
  EXPECT_EQ(table.resolution(unknown), SpanId::call_site());
  SpanId made = table.resolved_at(unknown, unknown);
  EXPECT_EQ(table.resolution(made), SpanId::call_site());
  EXPECT_FALSE(table.location(table.join(unknown, made, unknown)));
}

TEST(TextArena, SavedTextStaysPut) {
  TextArena arena;
  std::vector<std::string_view> saved;
  std::vector<std::string> expected;
  for (int i = 0; i < 2000; ++i) {
    expected.push_back(
        std::string(static_cast<size_t>(i % 7 == 0 ? 3000 : i % 13), static_cast<char>('a' + i % 26)));
    // expected moves its strings as it grows, so a view into them instead of the arena's copy
    // could dangle.
    saved.push_back(arena.save(expected.back()));
  }
  // The text stays through moves of its arena; one moved over frees its own.
  TextArena moved(std::move(arena));
  TextArena assigned;
  (void)assigned.save("dropped");
  assigned = std::move(moved);
  for (size_t i = 0; i < saved.size(); ++i) ASSERT_EQ(saved[i], expected[i]) << i;
  EXPECT_TRUE(assigned.save("").empty());
}

TEST(StringLiteralText, EscapesWhatALiteralCannotHoldAsItself) {
  struct Case {
    std::string value;
    std::string literal;
  };
  // The value with a NUL needs its explicit length, as a bare literal would end at the NUL. Valid
  // é stays as it is, while U+0085 and the direction controls are escaped, and each of the two
  // malformed bytes becomes one U+FFFD.
  const Case cases[] = {
      {"plain text", "\"plain text\""},
      {"\" \\ \n \r \t", "\"\\\" \\\\ \\n \\r \\t\""},
      {std::string("a\0b", 3), "\"a\\0b\""},
      {"\x01\x1f\x7f", "\"\\x01\\x1f\\x7f\""},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
      {"\xC2\x85 \xE2\x80\xAE \xE2\x81\xA9", "\"\\u{85} \\u{202e} \\u{2069}\""},
      {"\xFF\xC3", "\"\\u{fffd}\\u{fffd}\""},
  };
  for (const Case& c : cases) {
    const String literal = string_literal_text(Str(c.value.data(), c.value.size()));
    EXPECT_EQ(std::string(literal.data(), literal.size()), c.literal) << c.value;
  }
}

TEST(TestSupport, LexedSurvivesMovesAndLocatesTokens) {
  std::vector<testing::Lexed> all;
  // Twenty pushes make the vector reallocate, which moves the first Lexed before its text is read.
  for (int i = 0; i < 20; ++i) all.push_back(lex_source("x y\n  y"));
  EXPECT_EQ(text_of(all[0].tokens), "x y y");
  EXPECT_EQ(where(all[0], "y", 1), "2:2-2:3");
  EXPECT_EQ(where(all[0].context(), SpanId::call_site()), "call site");
  Context cx(4);
  // The location comes from id 3, so where follows that side and names it, not the call site.
  EXPECT_EQ(where(cx, cx.spans.resolved_at(SpanId{3}, SpanId{0})), "given #3");
  TokenStream more = all[0].lex_more("z");
  EXPECT_EQ(where(all[0].context(), more.entries()[0].span), "1:0-1:1");
}

}  // namespace
}  // namespace marrowkit
