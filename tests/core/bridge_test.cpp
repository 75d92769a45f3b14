#include "bridge/codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "bridge/entry.h"
#include "shim_input.h"
#include "shim_output.h"
#include "test_support.h"

namespace marrowkit::bridge {
namespace {

using testing::lex_source;
using testing::shim_input;
using testing::text_of;

using SpanOp = testing::ShimOutput::SpanOp;

testing::ShimOutput read_output(Span<const uint8_t> bytes, uint32_t given = UINT32_MAX / 2) {
  return testing::read_shim_output(bytes, given);
}

TEST(BridgeCodec, InputDecodesToTheShimsTokensAndSpans) {
  testing::Lexed lexed = lex_source("#[error(\"a {b}\")] pub enum r#E<'a> { V(&'a str) = -1, W {} } ;");
  std::vector<SpanId> table;
  const Vec<uint8_t> bytes = shim_input(lexed.slice(), FLAG_GENERIC_MEMBER_ACCESS, &table);
  Input input;
  ASSERT_TRUE(decode_input(bytes, input).ok());

  EXPECT_EQ(text_of(input.tokens), text_of(lexed.tokens));
  EXPECT_EQ(input.cx.spans.given_count(), table.size());
  EXPECT_FALSE(input.cx.spans.can_join());
  EXPECT_TRUE(input.cx.features.generic_member_access);
  // Spans are the shim's ids, in the order it pushed them, and the text views
  // point into the input buffer rather than into a copy.
  uint32_t next_id = 1;
  for (const Token& t : input.tokens.entries()) {
    EXPECT_EQ(t.span.value, next_id++);
    if (t.is_group()) {
      EXPECT_EQ(t.open.value, next_id++);
      EXPECT_EQ(t.close.value, next_id++);
    } else if (!t.is_punct()) {
      EXPECT_GE(reinterpret_cast<const uint8_t*>(t.text.data()), bytes.data());
      EXPECT_LT(reinterpret_cast<const uint8_t*>(t.text.data()), bytes.data() + bytes.size());
    }
  }
  const Vec<Token>& original = lexed.tokens.entries();
  ASSERT_EQ(input.tokens.entry_count(), original.size());
  for (size_t i = 0; i < original.size(); ++i) {
    EXPECT_EQ(input.tokens.entries()[i].extent, original[i].extent) << i;
    EXPECT_EQ(input.tokens.entries()[i].spacing, original[i].spacing) << i;
  }

  const Vec<uint8_t> joinable_bytes = shim_input(lexed.slice(), FLAG_CAN_JOIN);
  Input joinable;
  ASSERT_TRUE(decode_input(joinable_bytes, joinable).ok());
  EXPECT_TRUE(joinable.cx.spans.can_join());
  EXPECT_FALSE(joinable.cx.features.generic_member_access);
}

// A second decode replaces the first one's tokens and spans, made ones too.
TEST(BridgeCodec, DecodingAgainReplacesTheEarlierInput) {
  testing::Lexed first = lex_source("a ( b ) c d");
  testing::Lexed second = lex_source("x");
  const Vec<uint8_t> first_bytes = shim_input(first.slice(), FLAG_GENERIC_MEMBER_ACCESS);
  const Vec<uint8_t> second_bytes = shim_input(second.slice(), FLAG_CAN_JOIN);
  Input input;
  ASSERT_TRUE(decode_input(first_bytes, input).ok());
  input.cx.spans.resolved_at(SpanId{1}, SpanId::call_site());
  ASSERT_TRUE(decode_input(second_bytes, input).ok());

  EXPECT_EQ(text_of(input.tokens), "x");
  EXPECT_EQ(input.cx.spans.given_count(), 2u);
  EXPECT_EQ(input.cx.spans.size(), 2u);
  EXPECT_EQ(input.cx.spans.entry(SpanId{1}).origin, SpanOrigin::Given);
  EXPECT_TRUE(input.cx.spans.can_join());
  EXPECT_FALSE(input.cx.features.generic_member_access);
}

TEST(BridgeCodec, OutputCarriesMadeSpansAsOperations) {
  testing::Lexed lexed = lex_source("a ( b [ ] ) :: 'x \"s\" r#c");
  Input input;
  const Vec<uint8_t> bytes = shim_input(lexed.slice(), 0);
  ASSERT_TRUE(decode_input(bytes, input).ok());
  const uint32_t given = input.cx.spans.given_count();
  const SpanId resolved = input.cx.spans.resolved_at(SpanId{1}, SpanId::call_site());
  const SpanId joined = input.cx.spans.join(SpanId{1}, SpanId{3}, resolved);

  TokenStream out = input.tokens;
  out.push_ident("made", joined);
  Vec<uint8_t> encoded;
  ASSERT_TRUE(encode_output(out.slice(), input.cx.spans, encoded).ok());

  const testing::ShimOutput back = read_output(encoded, given);
  ASSERT_EQ(back.error, nullptr) << back.error;
  EXPECT_EQ(back.ops, (std::vector<SpanOp>{{0, {1, 0}}, {1, {1, 3, given}}}));
  EXPECT_EQ(text_of(back.tokens), "a ( b [ ] ) :: 'x \"s\" r#c made");
  for (size_t i = 0; i < out.entry_count(); ++i) {
    EXPECT_EQ(back.tokens.entries()[i].span, out.entries()[i].span) << i;
    EXPECT_EQ(back.tokens.entries()[i].spacing, out.entries()[i].spacing) << i;
  }
}

// The lexed tokens at the call site, except the leaves whose text is listed,
// which keep their span.
TokenStream at_call_site(testing::Lexed& lexed, std::initializer_list<Str> spanned) {
  TokenStream out;
  testing::append_respanned(lexed.slice(), out, [&](const Token& t) {
    const bool keep = !t.is_group() && std::find(spanned.begin(), spanned.end(), t.text) != spanned.end();
    return keep ? t.span : SpanId::call_site();
  });
  return out;
}

// A source sent with call-site spans (but for the listed leaves) and how many
// records, and of those text records, it travels as.
struct RunCase {
  const char* source;
  std::initializer_list<Str> spanned;
  uint32_t records;
  uint32_t text_records;
};

void expect_runs(const RunCase& c, uint32_t min_text_weight) {
  testing::Lexed lexed = lex_source(c.source);
  const TokenStream sent = at_call_site(lexed, c.spanned);
  Vec<uint8_t> encoded;
  ASSERT_TRUE(encode_output(sent.slice(), lexed.cx->spans, encoded, min_text_weight).ok()) << c.source;
  const testing::ShimOutput back = read_output(encoded);
  ASSERT_EQ(back.error, nullptr) << c.source << ": " << back.error;
  EXPECT_TRUE(testing::same_trees(sent.slice(), back.tokens.slice()))
      << c.source << " came back as " << text_of(back.tokens);
  EXPECT_EQ(back.records, c.records) << c.source;
  EXPECT_EQ(back.text_records, c.text_records) << c.source;
}

// Call-site trees travel as text where the compiler's lexer reads them back
// as themselves, and as records wherever it would not.
TEST(BridgeCodec, CallSiteRunsTravelAsTextThatLexesBack) {
  const RunCase cases[] = {
      {"impl :: a :: B < 'x > for C { fn f ( & self ) -> u8 { 0u8 } }", {}, 1, 1},
      {"a :: b", {"b"}, 2, 1},
      // A joint punctuation before a spanned one keeps its spacing as a record.
      {"a ::= b", {"="}, 5, 2},
      {"a : : b", {":"}, 4, 2},
      // A lifetime's quote stays with its name.
      {"& 'x u8", {"x"}, 4, 2},
      {"& 'r#x u8", {}, 3, 2},
      // Plain strings and integers are text; other literals, and identifiers
      // beyond ASCII, are records.
      {R"(f ( "a\\\"b\n" , 1 , 12usize ))", {}, 1, 1},
      {R"(f ( 1.5 , 'c' , b"x" , "\u{e9}" , r"x" , 0x1f ))", {}, 13, 6},
      {"é ( )", {}, 2, 1},
      // A group that holds a spanned token is a record; its neighbours are text.
      {"a ( b [ c ] d ) e", {"c"}, 7, 4},
      // Text that starts with `#` gets a space before it.
      {"# ! [ x ]", {}, 1, 1},
  };
  for (const RunCase& c : cases) expect_runs(c, 1);
}

// Runs too light to pay for a call to the lexer go as records, whole trees
// at a time; the weight counts every token, and groups more.
TEST(BridgeCodec, OnlyHeavyEnoughRunsTravelAsText) {
  static_assert(MIN_TEXT_RUN_WEIGHT == 8 && GROUP_TEXT_WEIGHT == 7);
  const RunCase cases[] = {
      {"a b c d e f g", {}, 7, 0},
      {"a b c d e f g h", {}, 1, 1},
      {"( )", {}, 1, 0},
      {"a ( ) b", {}, 1, 1},
      // Each run counts on its own: a spanned token splits them.
      {"a b c d x e f g h i j k l", {"x"}, 6, 1},
      // Inside a record group, the contents' runs are weighed at their level.
      {"x { a b c d e f g h z } y", {"x", "y", "z"}, 5, 1},
      {"x { a b z } y", {"x", "y", "z"}, 6, 0},
  };
  for (const RunCase& c : cases) expect_runs(c, MIN_TEXT_RUN_WEIGHT);
}

// Token sequences that no source lexes to: their text would read otherwise.
TEST(BridgeCodec, TokensWhoseTextWouldReadOtherwiseAreRecords) {
  const SpanId call_site = SpanId::call_site();
  struct Case {
    const char* what;
    TokenStream tokens;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, auto build) {
    TokenStream t;
    build(t);
    cases.push_back({what, std::move(t)});
  };
  add("`//` would start a comment", [&](TokenStream& t) {
    t.push_punct('/', Spacing::Joint, call_site);
    t.push_punct('/', Spacing::Alone, call_site);
    t.push_ident("x", call_site);
  });
  add("`/*` would start a comment", [&](TokenStream& t) {
    t.push_punct('/', Spacing::Joint, call_site);
    t.push_punct('*', Spacing::Alone, call_site);
  });
  add("a negative literal would be two tokens", [&](TokenStream& t) { t.push_literal("-1", call_site); });
  add("a literal of two tokens", [&](TokenStream& t) { t.push_literal("1 2", call_site); });
  add("an identifier of two words", [&](TokenStream& t) { t.push_ident("a b", call_site); });
  add("a raw identifier that cannot be raw", [&](TokenStream& t) { t.push_ident("r#self", call_site); });
  add("a lone quote", [&](TokenStream& t) {
    t.push_punct('\'', Spacing::Alone, call_site);
    t.push_ident("a", call_site);
  });
  add("an invisible group", [&](TokenStream& t) {
    const size_t m = t.open_group(Delimiter::None, call_site);
    t.push_ident("a", call_site);
    t.close_group(m);
  });
  for (const Case& c : cases) {
    SpanTable spans(1, false);
    Vec<uint8_t> encoded;
    ASSERT_TRUE(encode_output(c.tokens.slice(), spans, encoded, 1).ok()) << c.what;
    const testing::ShimOutput back = read_output(encoded);
    ASSERT_EQ(back.error, nullptr) << c.what << ": " << back.error;
    EXPECT_TRUE(testing::same_trees(c.tokens.slice(), back.tokens.slice()))
        << c.what << " came back as " << text_of(back.tokens);
  }
}

TEST(BridgeCodec, NestingIsReadWithoutRecursion) {
  constexpr int DEPTH = 100000;
  TokenStream deep;
  std::vector<size_t> markers;
  for (int i = 0; i < DEPTH; ++i) markers.push_back(deep.open_group(Delimiter::Bracket, SpanId::call_site()));
  deep.push_ident("x", SpanId::call_site());
  while (!markers.empty()) {
    deep.close_group(markers.back());
    markers.pop_back();
  }
  const Vec<uint8_t> bytes = shim_input(deep.slice(), 0);
  Input input;
  ASSERT_TRUE(decode_input(bytes, input).ok());
  ASSERT_EQ(input.tokens.entry_count(), static_cast<size_t>(DEPTH) + 1);
  EXPECT_EQ(input.tokens.entries()[0].extent, static_cast<uint32_t>(DEPTH));
  Vec<uint8_t> encoded;
  ASSERT_TRUE(encode_output(input.tokens.slice(), input.cx.spans, encoded).ok());
  EXPECT_EQ(read_output(encoded).error, nullptr);
}

// A valid input of `f ( x ) ;` whose bytes the cases below break one by one.
Vec<uint8_t> valid_input() { return shim_input(lex_source("f ( x ) ;").slice(), 0); }

TEST(BridgeCodec, MalformedInputsAreRejected) {
  const Vec<uint8_t> valid = valid_input();
  Input input;
  ASSERT_TRUE(decode_input(valid, input).ok());
  // Offsets into `valid`: header 0-7, ident `f` at 8, group at 18 (delimiter
  // 19, spans 20/24/28, extent 32), ident `x` at 36, punct `;` at 46.
  struct Case {
    const char* why;
    size_t at;
    Vec<uint8_t> bytes;
  };
  const Case cases[] = {
      {"no call site in the span table", 4, {0, 0, 0, 0}},
      {"span count beyond what the buffer can name", 4, {0xff, 0xff, 0xff, 0x7f}},
      {"unknown record", 8, {9}},
      {"ident span beyond the table", 9, {0xff, 0, 0, 0}},
      {"ident text past the end", 13, {0xff, 0xff, 0, 0}},
      {"empty ident", 13, {0, 0, 0, 0}},
      {"unknown delimiter", 19, {4}},
      {"group open span beyond the table", 24, {0, 0, 1, 0}},
      {"group ends past the buffer", 32, {3, 0, 0, 0}},
      {"group extent overflows", 32, {0xff, 0xff, 0xff, 0xff}},
      {"punctuation outside the fixed set", 51, {'a'}},
      {"spacing neither alone nor joint", 52, {2}},
  };
  for (const Case& c : cases) {
    Vec<uint8_t> bytes = valid;
    std::memcpy(bytes.data() + c.at, c.bytes.data(), c.bytes.size());
    Input broken;
    const CodecStatus status = decode_input(bytes, broken);
    EXPECT_FALSE(status.ok()) << c.why;
    EXPECT_LE(status.error().offset, bytes.size()) << c.why;
  }

  // A proper prefix is accepted only where it ends at a record boundary
  // outside all groups with a span table it can fill (before `;`), and none
  // is read past its end (checked by the sanitizers).
  std::vector<size_t> accepted;
  for (size_t n = 0; n < valid.size(); ++n) {
    Input prefix;
    if (decode_input(std::span(valid.data(), n), prefix).ok()) accepted.push_back(n);
  }
  EXPECT_EQ(accepted, std::vector<size_t>{46});
}

TEST(BridgeCodec, NestedGroupMayNotOutgrowItsParent) {
  TokenStream s;
  const size_t outer = s.open_group(Delimiter::Parenthesis, SpanId::call_site());
  const size_t inner = s.open_group(Delimiter::Brace, SpanId::call_site());
  s.push_ident("x", SpanId::call_site());
  s.close_group(inner);
  s.close_group(outer);
  s.push_ident("y", SpanId::call_site());
  Vec<uint8_t> bytes = shim_input(s.slice(), 0);
  // The inner group's extent (after the header and the outer group's 18
  // bytes, 14 bytes into its record) claims `y` as well.
  bytes[8 + 18 + 14] = 2;
  Input input;
  EXPECT_FALSE(decode_input(bytes, input).ok());
}

TEST(BridgeCodec, UnbuildableOutputIsRejected) {
  SpanTable spans(1, false);
  TokenStream bad_punct;
  bad_punct.push_punct('a', Spacing::Alone, SpanId::call_site());
  Vec<uint8_t> out;
  EXPECT_FALSE(encode_output(bad_punct.slice(), spans, out).ok());

  TokenStream group;
  const size_t marker = group.open_group(Delimiter::Brace, SpanId::call_site());
  group.push_ident("x", SpanId::call_site());
  group.close_group(marker);
  // A slice that cuts the group's contents off.
  out.clear();
  EXPECT_FALSE(
      encode_output(TokenSlice(group.slice().begin_ptr(), group.slice().begin_ptr() + 1), spans, out).ok());
}

TEST(BridgeCodec, InternalErrorIsOneCompileErrorAtTheCallSite) {
  struct Case {
    std::string what;
    std::string literal;
  };
  const Case cases[] = {
      {"boom", R"("internal error in marrowkit: boom")"},
      {"a \"quoted\" \\ path", R"("internal error in marrowkit: a \"quoted\" \\ path")"},
      {"line\nbreak\x01\xc3\xa9", R"("internal error in marrowkit: line?break???")"},
  };
  for (const Case& c : cases) {
    const InternalError error = internal_error(c.what);
    const testing::ShimOutput back = read_output(error.view());
    ASSERT_EQ(back.error, nullptr) << c.what;
    EXPECT_TRUE(back.ops.empty());
    EXPECT_EQ(text_of(back.tokens), ":: core :: compile_error ! { " + c.literal + " }");
    for (const Token& t : back.tokens.entries()) EXPECT_TRUE(t.span.is_call_site());
  }

  // A long message is cut so that the buffer stays within its fixed size,
  // even when every byte needs an escape.
  const InternalError long_error = internal_error(std::string(5000, '"'));
  const testing::ShimOutput back = read_output(long_error.view());
  ASSERT_EQ(back.error, nullptr);
  const std::string text = text_of(back.tokens);
  EXPECT_EQ(text.substr(text.size() - 5), R"(\"" })");
  EXPECT_LE(long_error.size, long_error.bytes.size());
}

// The entry as the shim calls it: the output arrives through `write`, once.
struct Sink {
  int calls = 0;
  Vec<uint8_t> bytes;
};

Sink expand(Span<const uint8_t> input) {
  Sink sink;
  marrowkit_expand(input.data(), input.size(), &sink, [](void* s, const uint8_t* bytes, size_t len) {
    auto* sink = static_cast<Sink*>(s);
    ++sink->calls;
    sink->bytes = Vec<uint8_t>(bytes, bytes + len);
  });
  return sink;
}

TEST(BridgeEntry, MalformedInputBecomesAnInternalError) {
  Vec<uint8_t> bytes = valid_input();
  bytes[8] = 9;
  for (Span<const uint8_t> input : {Span<const uint8_t>(bytes), Span<const uint8_t>()}) {
    const Sink sink = expand(input);
    EXPECT_EQ(sink.calls, 1);
    const testing::ShimOutput back = read_output(sink.bytes);
    ASSERT_EQ(back.error, nullptr);
    const std::string text = text_of(back.tokens);
    EXPECT_EQ(text.rfind(":: core :: compile_error ! { \"internal error in marrowkit: the input ", 0), 0u)
        << text;
  }
  marrowkit_expand(bytes.data(), bytes.size(), nullptr, nullptr);  // nowhere to write: nothing happens
}

TEST(BridgeEntry, DeclarationsExpandThroughTheDerive) {
  const char* const sources[] = {
      "#[error(\"x\")] struct S;",
      "union U { a: u8 }",
      "not a declaration",
      "struct ;",
  };
  for (const char* source : sources) {
    const Sink sink = expand(shim_input(lex_source(source).slice(), FLAG_GENERIC_MEMBER_ACCESS));
    EXPECT_EQ(sink.calls, 1) << source;
    const testing::ShimOutput back = read_output(sink.bytes);
    ASSERT_EQ(back.error, nullptr) << source << ": " << back.error;
    EXPECT_FALSE(back.tokens.empty()) << source;
    EXPECT_EQ(text_of(back.tokens).find("internal error"), std::string::npos) << source;
  }
}

}  // namespace
}  // namespace marrowkit::bridge
