/*
 * Tests names that compare without their r# prefix, and members that are either such a name or a
 * position. All but the parsing test lex a short source, collect its identifiers with idents_of
 * and work on those, keeping the Lexed alive beside them because it owns the text. Comparison,
 * hash and display leave the prefix out, whereas equals_text goes by the written spelling and the
 * token form by what the word needs.
 */
#include "derive/unraw.h"
#include "derive/values.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

#include "test_support.h"

namespace marrowkit::derive {
namespace {

using testing::lex_source;
using testing::Lexed;
using testing::where;

// The identifiers of a lexed source, in order.
Vec<IdentUnraw> idents_of(const Lexed& lexed) {
  Vec<IdentUnraw> out;
  for (const Token& t : lexed.tokens.entries()) {
    if (t.is_ident()) out.emplace_back(t);
  }
  return out;
}

TEST(IdentUnrawTest, ComparesOrdersAndDisplaysWithoutRawPrefix) {
  struct Case {
    const char* a;
    const char* b;
    int order;  // sign of a <=> b
  };
  // clang-format off
  const Case cases[] = {
      {"r#source", "source",   0},  // raw and plain meet
      {"r#type",   "r#type",   0},
      {"Z",        "a",       -1},  // bytes, not letters: uppercase first
      {"a",        "ab",      -1},  // a prefix sorts first
      {"r#b",      "a",        1},  // the prefix plays no part in the order
      {"source",   "sources", -1},
  };
  // clang-format on
  for (const Case& c : cases) {
    Lexed lexed = lex_source(std::string(c.a) + " " + c.b);
    Vec<IdentUnraw> ids = idents_of(lexed);
    // ASSERT guards the index accesses below; a lex error gives an empty stream and so no
    // identifiers.
    ASSERT_EQ(ids.size(), 2u) << c.a << " " << c.b;
    // Built from operator< in both directions, so 0 means that neither sorts before the other; a
    // check below holds operator== to the same answer.
    const int order = ids[0] < ids[1] ? -1 : ids[1] < ids[0] ? 1 : 0;
    EXPECT_EQ(order, c.order) << c.a << " vs " << c.b;
    EXPECT_EQ(ids[0] == ids[1], c.order == 0) << c.a << " vs " << c.b;
  }
}

TEST(IdentUnrawTest, TextComparisonKeepsRawPrefix) {
  Lexed lexed = lex_source("r#source source");
  Vec<IdentUnraw> ids = idents_of(lexed);
  // Raw and plain compare equal to each other, yet equals_text takes the name as written, so the
  // plain word does not match a raw name.
  EXPECT_FALSE(ids[0].equals_text("source"));
  EXPECT_TRUE(ids[0].equals_text("r#source"));
  EXPECT_EQ(ids[0].unraw(), "source");
  EXPECT_TRUE(ids[1].equals_text("source"));
  EXPECT_FALSE(ids[1].equals_text("r#source"));
}

TEST(IdentUnrawTest, ToLocalWritesRawOnlyWhereNeeded) {
  struct Case {
    const char* written;
    const char* local;
  };
  // Every local keeps the span as written, so that it resolves where the
  // user's other mentions of the field do.
  // clang-format off
  const Case cases[] = {
      {"r#source",  "source"},
      {"message",   "message"},
      {"r#type",    "r#type"},   // reserved: raw
      {"r#match",   "r#match"},
      {"r#yield",   "r#yield"},
      {"r#gen",     "r#gen"},    // reserved from edition 2024 on: raw in every edition
      {"gen",       "r#gen"},
      {"r#union",   "union"},    // contextual words are plain
      {"r#default", "default"},
      {"r#raw",     "raw"},
      {"self",      "self"},     // words without a raw form stay plain
      {"Self",      "Self"},
      {"super",     "super"},
      {"crate",     "crate"},
      {"_",         "_"},
  };
  // clang-format on
  for (const Case& c : cases) {
    Lexed lexed = lex_source(c.written);
    Vec<IdentUnraw> ids = idents_of(lexed);
    ASSERT_EQ(ids.size(), 1u) << c.written;
    // to_local decides by the word, not by the way it was written: gen gains a prefix, r#union
    // loses it and r#type keeps it.
    const Token local = ids[0].to_local(lexed.context());
    EXPECT_TRUE(local.is_ident()) << c.written;
    EXPECT_EQ(local.text, c.local) << c.written;
    EXPECT_EQ(local.span, ids[0].span()) << c.written;
  }
}

TEST(IdentUnrawTest, ParsesAnyIdentifierIncludingReservedWords) {
  Lexed lexed = lex_source("type self r#x crate 1");
  syntax::ParseStream input(lexed.slice(), SpanId::call_site());
  // The calls share one input and each takes one token, so after four names the literal 1 is next.
  for (const char* expected : {"type", "self", "r#x", "crate"}) {
    syntax::Result<IdentUnraw> ident = IdentUnraw::parse(input);
    ASSERT_TRUE(ident.ok()) << expected;
    EXPECT_TRUE(ident->equals_text(expected));
  }
  syntax::Result<IdentUnraw> number = IdentUnraw::parse(input);
  ASSERT_FALSE(number.ok());
  EXPECT_EQ(number.error().message, "expected identifier");
  EXPECT_EQ(where(lexed.context(), number.error().start), where(lexed, "1"));
}

TEST(MemberUnrawTest, EqualityAndHashAgree) {
  Lexed lexed = lex_source("r#source source other");
  Vec<IdentUnraw> ids = idents_of(lexed);
  const MemberUnraw raw = MemberUnraw::named(ids[0]);
  const MemberUnraw plain = MemberUnraw::named(ids[1]);
  const MemberUnraw other = MemberUnraw::named(ids[2]);
  const MemberUnraw zero_here = MemberUnraw::unnamed(0, ids[0].span());
  const MemberUnraw zero_there = MemberUnraw::unnamed(0, SpanId::call_site());
  const MemberUnraw one = MemberUnraw::unnamed(1, SpanId::call_site());

  EXPECT_TRUE(raw == plain);
  EXPECT_EQ(raw.hash(), plain.hash());
  // The hash is that of the text without the prefix; were it taken from r#source, equal members
  // could land in different buckets.
  EXPECT_EQ(raw.hash(), hash_text("source"));
  EXPECT_FALSE(raw == other);
  EXPECT_TRUE(zero_here == zero_there);  // spans are ignored
  EXPECT_EQ(zero_here.hash(), zero_there.hash());
  // A position hashes to its own index.
  EXPECT_EQ(one.hash(), 1u);
  EXPECT_FALSE(zero_here == one);

  EXPECT_FALSE(raw == zero_there);  // a name never meets a position
  EXPECT_FALSE(zero_there.equals_text("0"));
  EXPECT_FALSE(raw.equals_text("source"));
  EXPECT_TRUE(raw.equals_text("r#source"));

  std::unordered_map<MemberUnraw, int, MemberUnrawHash> positions;
  positions.emplace(raw, 7);
  positions.emplace(one, 1);
  // Stored under r#source and found under source, which needs hash and equality to agree.
  EXPECT_EQ(positions.at(plain), 7);
  EXPECT_EQ(positions.at(MemberUnraw::unnamed(1, ids[2].span())), 1);
  EXPECT_EQ(positions.count(zero_there), 0u);
}

TEST(MemberUnrawTest, DisplayAndTokenForm) {
  Lexed lexed = lex_source("r#type r#source");
  Context& cx = lexed.context();
  Vec<IdentUnraw> ids = idents_of(lexed);
  const MemberUnraw type = MemberUnraw::named(ids[0]);
  const MemberUnraw source = MemberUnraw::named(ids[1]);
  const MemberUnraw index = MemberUnraw::unnamed(1, ids[1].span());

  EXPECT_EQ(type.display(), "type");
  EXPECT_EQ(index.display(), "1");
  // The largest 32-bit unsigned index has to print in full, not as a negative number.
  EXPECT_EQ(MemberUnraw::unnamed(4294967295u, SpanId::call_site()).display(), "4294967295");
  EXPECT_EQ(index.span(), ids[1].span());
  EXPECT_EQ(type.span(), ids[0].span());

  TokenStream out;
  // type is reserved and is written as r#type, source needs no prefix and loses it, and the index
  // becomes a literal: three entries, in the order of the calls.
  type.append_to(out, cx);
  source.append_to(out, cx);
  index.append_to(out, cx);
  ASSERT_EQ(out.entry_count(), 3u);
  const Vec<Token>& e = out.entries();
  EXPECT_EQ(testing::text_of(out), "r#type source 1");
  EXPECT_TRUE(e[0].is_ident());
  EXPECT_EQ(e[0].span, ids[0].span());
  // The lookup uses the written text r#source; the output token reads source but still points at
  // the whole written name.
  EXPECT_EQ(where(cx, e[1].span), where(lexed, "r#source"));
  EXPECT_TRUE(e[2].is_literal());  // unsuffixed, with the index's span
  EXPECT_EQ(e[2].span, ids[1].span());
}

}  // namespace
}  // namespace marrowkit::derive
