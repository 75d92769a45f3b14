#include "bridge/codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bridge/entry.h"
#include "shim_input.h"
#include "test_support.h"

namespace marrowkit::bridge {
namespace {

using testing::lex_source;
using testing::shim_input;
using testing::text_of;

struct SpanOp {
  uint8_t tag;
  std::vector<uint32_t> args;
  friend bool operator==(const SpanOp&, const SpanOp&) = default;
};

// The output buffer read back as the shim reads it; `ok` is false for a
// buffer the shim would reject.
struct Output {
  bool ok = false;
  std::vector<SpanOp> ops;
  TokenStream tokens;
};

Output read_output(std::span<const uint8_t> bytes) {
  Output result;
  size_t at = 0;
  auto u8 = [&](uint8_t& v) { return at < bytes.size() ? (v = bytes[at++], true) : false; };
  auto u32 = [&](uint32_t& v) {
    if (bytes.size() - at < 4) return false;
    std::memcpy(&v, bytes.data() + at, 4);
    at += 4;
    return true;
  };
  auto text = [&](std::string_view& v) {
    uint32_t len = 0;
    if (!u32(len) || bytes.size() - at < len) return false;
    v = std::string_view(reinterpret_cast<const char*>(bytes.data() + at), len);
    at += len;
    return true;
  };
  uint32_t count = 0;
  if (!u32(count)) return result;
  for (uint32_t i = 0; i < count; ++i) {
    SpanOp op;
    if (!u8(op.tag) || op.tag > 1) return result;
    op.args.resize(op.tag == 0 ? 2 : 3);
    for (uint32_t& a : op.args)
      if (!u32(a)) return result;
    result.ops.push_back(op);
  }
  std::vector<std::pair<uint64_t, size_t>> open;
  uint64_t records = 0;
  while (true) {
    while (!open.empty() && open.back().first == records) {
      result.tokens.close_group(open.back().second);
      open.pop_back();
    }
    if (at == bytes.size()) break;
    uint8_t tag = 0;
    uint32_t span = 0;
    std::string_view t;
    (void)u8(tag);
    ++records;
    if (tag == 0 || tag == 2) {
      if (!u32(span) || !text(t)) return result;
      if (tag == 0) result.tokens.push_ident(t, SpanId{span});
      if (tag == 2) result.tokens.push_literal(t, SpanId{span});
    } else if (tag == 1) {
      uint8_t c = 0, spacing = 0;
      if (!u32(span) || !u8(c) || !u8(spacing) || spacing > 1) return result;
      result.tokens.push_punct(static_cast<char>(c), spacing ? Spacing::Joint : Spacing::Alone, SpanId{span});
    } else if (tag == 3) {
      uint8_t delimiter = 0;
      uint32_t extent = 0;
      if (!u8(delimiter) || delimiter > 3 || !u32(span) || !u32(extent)) return result;
      if (!open.empty() && records + extent > open.back().first) return result;
      open.emplace_back(records + extent,
                        result.tokens.open_group(static_cast<Delimiter>(delimiter), SpanId{span}));
    } else {
      return result;
    }
  }
  result.ok = open.empty();
  return result;
}

TEST(BridgeCodec, InputDecodesToTheShimsTokensAndSpans) {
  testing::Lexed lexed = lex_source("#[error(\"a {b}\")] pub enum r#E<'a> { V(&'a str) = -1, W {} } ;");
  std::vector<SpanId> table;
  const std::vector<uint8_t> bytes = shim_input(lexed.slice(), FLAG_GENERIC_MEMBER_ACCESS, &table);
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
  const std::vector<Token>& original = lexed.tokens.entries();
  ASSERT_EQ(input.tokens.entry_count(), original.size());
  for (size_t i = 0; i < original.size(); ++i) {
    EXPECT_EQ(input.tokens.entries()[i].extent, original[i].extent) << i;
    EXPECT_EQ(input.tokens.entries()[i].spacing, original[i].spacing) << i;
  }

  const std::vector<uint8_t> joinable_bytes = shim_input(lexed.slice(), FLAG_CAN_JOIN);
  Input joinable;
  ASSERT_TRUE(decode_input(joinable_bytes, joinable).ok());
  EXPECT_TRUE(joinable.cx.spans.can_join());
  EXPECT_FALSE(joinable.cx.features.generic_member_access);
}

TEST(BridgeCodec, OutputCarriesMadeSpansAsOperations) {
  testing::Lexed lexed = lex_source("a ( b [ ] ) :: 'x \"s\" r#c");
  Input input;
  const std::vector<uint8_t> bytes = shim_input(lexed.slice(), 0);
  ASSERT_TRUE(decode_input(bytes, input).ok());
  const uint32_t given = input.cx.spans.given_count();
  const SpanId resolved = input.cx.spans.resolved_at(SpanId{1}, SpanId::call_site());
  const SpanId joined = input.cx.spans.join(SpanId{1}, SpanId{3}, resolved);

  TokenStream out = input.tokens;
  out.push_ident("made", joined);
  std::vector<uint8_t> encoded;
  ASSERT_TRUE(encode_output(out.slice(), input.cx.spans, encoded).ok());

  const Output back = read_output(encoded);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.ops, (std::vector<SpanOp>{{0, {1, 0}}, {1, {1, 3, given}}}));
  EXPECT_EQ(text_of(back.tokens), "a ( b [ ] ) :: 'x \"s\" r#c made");
  for (size_t i = 0; i < out.entry_count(); ++i) {
    EXPECT_EQ(back.tokens.entries()[i].span, out.entries()[i].span) << i;
    EXPECT_EQ(back.tokens.entries()[i].spacing, out.entries()[i].spacing) << i;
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
  const std::vector<uint8_t> bytes = shim_input(deep.slice(), 0);
  Input input;
  ASSERT_TRUE(decode_input(bytes, input).ok());
  ASSERT_EQ(input.tokens.entry_count(), static_cast<size_t>(DEPTH) + 1);
  EXPECT_EQ(input.tokens.entries()[0].extent, static_cast<uint32_t>(DEPTH));
  std::vector<uint8_t> encoded;
  ASSERT_TRUE(encode_output(input.tokens.slice(), input.cx.spans, encoded).ok());
  EXPECT_TRUE(read_output(encoded).ok);
}

// A valid input of `f ( x ) ;` whose bytes the cases below break one by one.
std::vector<uint8_t> valid_input() { return shim_input(lex_source("f ( x ) ;").slice(), 0); }

TEST(BridgeCodec, MalformedInputsAreRejected) {
  const std::vector<uint8_t> valid = valid_input();
  Input input;
  ASSERT_TRUE(decode_input(valid, input).ok());
  // Offsets into `valid`: header 0-7, ident `f` at 8, group at 18 (delimiter
  // 19, spans 20/24/28, extent 32), ident `x` at 36, punct `;` at 46.
  struct Case {
    const char* why;
    size_t at;
    std::vector<uint8_t> bytes;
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
    std::vector<uint8_t> bytes = valid;
    std::memcpy(bytes.data() + c.at, c.bytes.data(), c.bytes.size());
    Input broken;
    const CodecStatus status = decode_input(bytes, broken);
    EXPECT_FALSE(status.ok()) << c.why;
    EXPECT_LE(status.offset, bytes.size()) << c.why;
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
  std::vector<uint8_t> bytes = shim_input(s.slice(), 0);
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
  std::vector<uint8_t> out;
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
    const Output back = read_output(error.view());
    ASSERT_TRUE(back.ok) << c.what;
    EXPECT_TRUE(back.ops.empty());
    EXPECT_EQ(text_of(back.tokens), ":: core :: compile_error ! { " + c.literal + " }");
    for (const Token& t : back.tokens.entries()) EXPECT_TRUE(t.span.is_call_site());
  }

  // A long message is cut so that the buffer stays within its fixed size,
  // even when every byte needs an escape.
  const InternalError long_error = internal_error(std::string(5000, '"'));
  const Output back = read_output(long_error.view());
  ASSERT_TRUE(back.ok);
  const std::string text = text_of(back.tokens);
  EXPECT_EQ(text.substr(text.size() - 5), R"(\"" })");
  EXPECT_LE(long_error.size, long_error.bytes.size());
}

// The entry as the shim calls it: the output arrives through `write`, once.
struct Sink {
  int calls = 0;
  std::vector<uint8_t> bytes;
};

Sink expand(std::span<const uint8_t> input) {
  Sink sink;
  marrowkit_expand(input.data(), input.size(), &sink, [](void* s, const uint8_t* bytes, size_t len) {
    auto* sink = static_cast<Sink*>(s);
    ++sink->calls;
    sink->bytes.assign(bytes, bytes + len);
  });
  return sink;
}

TEST(BridgeEntry, MalformedInputBecomesAnInternalError) {
  std::vector<uint8_t> bytes = valid_input();
  bytes[8] = 9;
  for (std::span<const uint8_t> input : {std::span<const uint8_t>(bytes), std::span<const uint8_t>()}) {
    const Sink sink = expand(input);
    EXPECT_EQ(sink.calls, 1);
    const Output back = read_output(sink.bytes);
    ASSERT_TRUE(back.ok);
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
    const Output back = read_output(sink.bytes);
    ASSERT_TRUE(back.ok) << source;
    EXPECT_FALSE(back.tokens.empty()) << source;
    EXPECT_EQ(text_of(back.tokens).find("internal error"), std::string::npos) << source;
  }
}

}  // namespace
}  // namespace marrowkit::bridge
