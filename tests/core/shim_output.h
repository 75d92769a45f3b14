#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/codec.h"
#include "lex/lexer.h"
#include "token/context.h"
#include "token/text_form.h"
#include "token/token.h"

namespace marrowkit::testing {

// The bridge's output read back as the shim reads it, for tests and fuzz
// targets. Text records are lexed by the core's own lexer and get the
// call-site span, as the compiler gives them.
struct ShimOutput {
  struct SpanOp {
    uint8_t tag;
    std::vector<uint32_t> args;
    friend bool operator==(const SpanOp&, const SpanOp&) = default;
  };

  // Why the shim would refuse the buffer; null when it reads.
  const char* error = nullptr;
  std::vector<SpanOp> ops;
  TokenStream tokens;
  uint32_t records = 0;
  uint32_t text_records = 0;
  // Owns what the lexed text records' tokens point into beside the buffer.
  Context lexed;
};

namespace shim_output_detail {

class Reader {
 public:
  explicit Reader(Span<const uint8_t> bytes) : bytes_(bytes) {}
  bool done() const { return at_ == bytes_.size(); }
  bool u8(uint8_t& v) {
    if (at_ >= bytes_.size()) return false;
    v = bytes_[at_++];
    return true;
  }
  bool u32(uint32_t& v) {
    if (bytes_.size() - at_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[at_++]) << (8 * i);
    return true;
  }
  bool text(std::string_view& v) {
    uint32_t len = 0;
    if (!u32(len) || bytes_.size() - at_ < len) return false;
    v = std::string_view(reinterpret_cast<const char*>(bytes_.data() + at_), len);
    at_ += len;
    return true;
  }

 private:
  Span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// Appends the trees that `text` lexes to, at the call site; the text must be
// exactly their text form (after the space that may lead it), so that nothing
// in it was read as a comment or glued differently.
inline const char* append_text(std::string_view text, Context& cx, TokenStream& out);

}  // namespace shim_output_detail

// Appends a copy of `tokens` in which every token has the span `span_for`
// gives it.
template <class SpanFor>
void append_respanned(TokenSlice tokens, TokenStream& out, SpanFor span_for) {
  std::vector<std::pair<const Token*, size_t>> open;
  for (const Token* t = tokens.begin_ptr(); t != tokens.end_ptr(); ++t) {
    while (!open.empty() && t == open.back().first) {
      out.close_group(open.back().second);
      open.pop_back();
    }
    if (t->is_group()) {
      open.emplace_back(t + 1 + t->extent, out.open_group(t->delimiter, span_for(*t)));
    } else {
      Token leaf = *t;
      leaf.span = span_for(*t);
      out.push(leaf);
    }
  }
  while (!open.empty()) {
    out.close_group(open.back().second);
    open.pop_back();
  }
}

inline const char* shim_output_detail::append_text(std::string_view text, Context& cx, TokenStream& out) {
  auto lexed = lex::lex(text, cx);
  if (!lexed) return "a text record does not lex";
  const std::string_view body = !text.empty() && text.front() == ' ' ? text.substr(1) : text;
  if (to_text(lexed.value()) != Str(body)) return "a text record lexes to other tokens than it shows";
  append_respanned(lexed.value().slice(), out, [](const Token&) { return SpanId::call_site(); });
  return nullptr;
}

// `given` is the number of spans the input named: every span operation may
// name those and the spans of earlier operations only.
inline ShimOutput read_shim_output(Span<const uint8_t> bytes, uint32_t given) {
  ShimOutput result;
  shim_output_detail::Reader in(bytes);
  auto fail = [&](const char* why) {
    result.error = why;
    return std::move(result);
  };
  uint32_t count = 0;
  if (!in.u32(count)) return fail("no span operation count");
  for (uint32_t i = 0; i < count; ++i) {
    ShimOutput::SpanOp op;
    constexpr auto RESOLVED_AT = static_cast<uint8_t>(bridge::SpanOpTag::ResolvedAt);
    constexpr auto JOIN = static_cast<uint8_t>(bridge::SpanOpTag::Join);
    if (!in.u8(op.tag) || (op.tag != RESOLVED_AT && op.tag != JOIN)) return fail("an unknown span operation");
    op.args.resize(op.tag == RESOLVED_AT ? 2 : 3);
    for (uint32_t& a : op.args) {
      if (!in.u32(a)) return fail("a span operation ends early");
      if (static_cast<uint64_t>(a) >= static_cast<uint64_t>(given) + i)
        return fail("a span operation names a later span");
    }
    result.ops.push_back(op);
  }
  std::vector<std::pair<uint64_t, size_t>> open;
  while (true) {
    while (!open.empty() && open.back().first == result.records) {
      result.tokens.close_group(open.back().second);
      open.pop_back();
    }
    if (in.done()) break;
    uint8_t tag = 0;
    uint32_t span = 0;
    std::string_view text;
    (void)in.u8(tag);
    ++result.records;
    using bridge::RecordTag;
    switch (tag) {
      case static_cast<uint8_t>(RecordTag::Ident):
      case static_cast<uint8_t>(RecordTag::Literal):
        if (!in.u32(span) || !in.text(text) || text.empty()) return fail("a broken identifier or literal");
        if (tag == static_cast<uint8_t>(RecordTag::Ident)) result.tokens.push_ident(text, SpanId{span});
        if (tag == static_cast<uint8_t>(RecordTag::Literal)) result.tokens.push_literal(text, SpanId{span});
        break;
      case static_cast<uint8_t>(RecordTag::Punct): {
        uint8_t c = 0;
        uint8_t spacing = 0;
        if (!in.u32(span) || !in.u8(c) || !in.u8(spacing)) return fail("a broken punctuation");
        if (spacing > 1) return fail("a punctuation with an unknown spacing");
        if (std::string_view("=<>!~+-*/%^&|@.,;:#$?'").find(static_cast<char>(c)) == std::string_view::npos)
          return fail("a punctuation outside the fixed set");
        result.tokens.push_punct(static_cast<char>(c), spacing == 1 ? Spacing::Joint : Spacing::Alone,
                                 SpanId{span});
        break;
      }
      case static_cast<uint8_t>(RecordTag::Group): {
        uint8_t delimiter = 0;
        uint32_t extent = 0;
        if (!in.u8(delimiter) || delimiter > 3 || !in.u32(span) || !in.u32(extent))
          return fail("a broken group");
        const uint64_t end = uint64_t{result.records} + extent;
        if (!open.empty() && end > open.back().first) return fail("a group outgrows its parent");
        open.emplace_back(end, result.tokens.open_group(static_cast<Delimiter>(delimiter), SpanId{span}));
        break;
      }
      case static_cast<uint8_t>(RecordTag::Text):
        if (!in.text(text) || text.empty()) return fail("a broken text record");
        ++result.text_records;
        if (const char* why = shim_output_detail::append_text(text, result.lexed, result.tokens))
          return fail(why);
        break;
      default:
        return fail("an unknown token record");
    }
  }
  if (!open.empty()) return fail("the output ends inside a group");
  return result;
}

// Whether `back` holds the same trees as `sent`: kinds, texts, spans,
// delimiters, and spacing where it tells tokens apart (before punctuation in
// the same group, and a lifetime's quote).
inline bool same_trees(TokenSlice sent, TokenSlice back) {
  if (sent.entry_count() != back.entry_count()) return false;
  const Token* a = sent.begin_ptr();
  const Token* b = back.begin_ptr();
  std::vector<const Token*> ends;
  for (size_t i = 0; i < sent.entry_count(); ++i) {
    while (!ends.empty() && a + i == ends.back()) ends.pop_back();
    const Token& x = a[i];
    const Token& y = b[i];
    if (x.kind != y.kind || x.text != y.text || x.span != y.span) return false;
    if (x.is_group()) {
      if (x.delimiter != y.delimiter || x.extent != y.extent) return false;
      ends.push_back(a + i + 1 + x.extent);
      continue;
    }
    const bool next_in_group = i + 1 < sent.entry_count() && (ends.empty() || a + i + 1 < ends.back());
    const bool spacing_matters = x.is_punct('\'') || (next_in_group && a[i + 1].is_punct());
    if (x.is_punct() && spacing_matters && x.spacing != y.spacing) return false;
  }
  return true;
}

}  // namespace marrowkit::testing
