#include "bridge/codec.h"

#include <cstring>
#include <optional>
#include <string>

#include "bridge/text_runs.h"
#include "token/text_form.h"

namespace marrowkit::bridge {
namespace {

bool is_punct_char(char c) {
  switch (c) {
    case '=':
    case '<':
    case '>':
    case '!':
    case '~':
    case '+':
    case '-':
    case '*':
    case '/':
    case '%':
    case '^':
    case '&':
    case '|':
    case '@':
    case '.':
    case ',':
    case ';':
    case ':':
    case '#':
    case '$':
    case '?':
    case '\'':
      return true;
    default:
      return false;
  }
}

// A bounds-checked cursor over the input; every read reports running out.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t offset() const { return at_; }
  bool done() const { return at_ == bytes_.size(); }
  size_t remaining() const { return bytes_.size() - at_; }

  bool u8(uint8_t& value) {
    if (remaining() < 1) return false;
    value = bytes_[at_++];
    return true;
  }
  bool u32(uint32_t& value) {
    if (remaining() < 4) return false;
    value = static_cast<uint32_t>(bytes_[at_]) | static_cast<uint32_t>(bytes_[at_ + 1]) << 8 |
            static_cast<uint32_t>(bytes_[at_ + 2]) << 16 | static_cast<uint32_t>(bytes_[at_ + 3]) << 24;
    at_ += 4;
    return true;
  }
  bool text(std::string_view& value) {
    uint32_t len = 0;
    if (!u32(len) || remaining() < len) return false;
    value = std::string_view(reinterpret_cast<const char*>(bytes_.data() + at_), len);
    at_ += len;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// Appends to a byte vector through a cursor into room made ahead: growing
// the vector byte by byte is a call per byte in a debug build. The vector
// holds exactly the bytes written once the writer is gone.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out), len_(out.size()) {}
  ByteWriter(const ByteWriter&) = delete;
  ByteWriter& operator=(const ByteWriter&) = delete;
  ~ByteWriter() { out_.resize(len_); }

  size_t size() const { return len_; }

  void reserve(size_t n) {
    if (out_.size() - len_ < n) out_.resize(out_.size() * 2 > len_ + n ? out_.size() * 2 : len_ + n);
  }
  void u8(uint8_t value) {
    reserve(1);
    out_.data()[len_++] = value;
  }
  void u32(uint32_t value) {
    reserve(4);
    write_u32_at(len_, value);
    len_ += 4;
  }
  void bytes(std::string_view text) {
    if (text.empty()) return;
    reserve(text.size());
    std::memcpy(out_.data() + len_, text.data(), text.size());
    len_ += text.size();
  }
  void text(std::string_view text) {
    u32(static_cast<uint32_t>(text.size()));
    bytes(text);
  }
  void patch_u32(size_t at, uint32_t value) { write_u32_at(at, value); }

 private:
  void write_u32_at(size_t at, uint32_t value) {
    uint8_t* p = out_.data() + at;
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
  }

  std::vector<uint8_t>& out_;
  size_t len_;
};

// A group being written: as text, or as a record whose extent is filled in
// once its contents are written.
struct OutputGroup {
  const Token* end;
  size_t extent_at;
  uint32_t records_before;
  Delimiter delimiter;
  bool as_text;
};

// An open group while decoding: where its contents end (in records) and the
// marker that closes it.
struct OpenGroup {
  uint64_t end_record;
  size_t marker;
};

}  // namespace

CodecStatus decode_input(std::span<const uint8_t> bytes, Input& out) {
  ByteReader in(bytes);
  auto fail = [&](const char* why) { return CodecStatus{why, in.offset()}; };

  uint32_t flags = 0;
  uint32_t span_count = 0;
  if (!in.u32(flags) || !in.u32(span_count)) return fail("the input is shorter than its header");
  // Every span but the call site is named by a record, which takes at least
  // four bytes for it: a larger count is a broken header, not a big input.
  if (span_count == 0 || span_count - 1 > in.remaining() / 4)
    return fail("the input has an impossible span count");

  out.cx = Context(span_count, (flags & FLAG_CAN_JOIN) != 0);
  out.cx.features.generic_member_access = (flags & FLAG_GENERIC_MEMBER_ACCESS) != 0;
  out.tokens = TokenStream();
  out.tokens.reserve(in.remaining() / 8);

  std::vector<OpenGroup> open;
  uint64_t records = 0;
  auto read_span = [&](SpanId& span) {
    uint32_t id = 0;
    if (!in.u32(id) || id >= span_count) return false;
    span = SpanId{id};
    return true;
  };

  while (true) {
    while (!open.empty() && open.back().end_record == records) {
      out.tokens.close_group(open.back().marker);
      open.pop_back();
    }
    if (in.done()) break;
    uint8_t tag = 0;
    SpanId span;
    (void)in.u8(tag);
    ++records;
    switch (tag) {
      case static_cast<uint8_t>(RecordTag::Ident): {
        std::string_view text;
        if (!read_span(span) || !in.text(text)) return fail("the input has a broken identifier record");
        if (text.empty()) return fail("the input has an empty identifier");
        out.tokens.push_ident(text, span);
        break;
      }
      case static_cast<uint8_t>(RecordTag::Punct): {
        uint8_t c = 0;
        uint8_t spacing = 0;
        if (!read_span(span) || !in.u8(c) || !in.u8(spacing))
          return fail("the input has a broken punctuation record");
        if (!is_punct_char(static_cast<char>(c)) || spacing > 1)
          return fail("the input has invalid punctuation");
        out.tokens.push_punct(static_cast<char>(c), spacing == 1 ? Spacing::Joint : Spacing::Alone, span);
        break;
      }
      case static_cast<uint8_t>(RecordTag::Literal): {
        std::string_view text;
        if (!read_span(span) || !in.text(text)) return fail("the input has a broken literal record");
        if (text.empty()) return fail("the input has an empty literal");
        out.tokens.push_literal(text, span);
        break;
      }
      case static_cast<uint8_t>(RecordTag::Group): {
        uint8_t delimiter = 0;
        SpanId open_span;
        SpanId close_span;
        uint32_t extent = 0;
        if (!in.u8(delimiter) || !read_span(span) || !read_span(open_span) || !read_span(close_span) ||
            !in.u32(extent)) {
          return fail("the input has a broken group record");
        }
        if (delimiter > static_cast<uint8_t>(Delimiter::None))
          return fail("the input has an unknown delimiter");
        const uint64_t end = records + extent;
        if (!open.empty() && end > open.back().end_record)
          return fail("the input has a group that outgrows its parent");
        const size_t marker =
            out.tokens.open_group(static_cast<Delimiter>(delimiter), span, open_span, close_span);
        open.push_back(OpenGroup{end, marker});
        break;
      }
      default:
        return fail("the input has an unknown token record");
    }
  }
  if (!open.empty()) return fail("the input ends inside a group");
  return CodecStatus{};
}

CodecStatus encode_output(TokenSlice tokens, const SpanTable& spans, std::vector<uint8_t>& out,
                          uint32_t min_text_weight) {
  const uint32_t given = spans.given_count();
  const uint32_t made = spans.size() > given ? spans.size() - given : 0;
  ByteWriter encoded(out);
  encoded.reserve(4 + made * 13 + tokens.entry_count() * 12);
  encoded.u32(made);
  for (uint32_t id = given; id < given + made; ++id) {
    const SpanEntry& entry = spans.entry(SpanId{id});
    switch (entry.origin) {
      case SpanOrigin::ResolvedAt:
        encoded.u8(static_cast<uint8_t>(SpanOpTag::ResolvedAt));
        encoded.u32(entry.a.value);
        encoded.u32(entry.b.value);
        break;
      case SpanOrigin::Join:
        encoded.u8(static_cast<uint8_t>(SpanOpTag::Join));
        encoded.u32(entry.a.value);
        encoded.u32(entry.b.value);
        encoded.u32(entry.fallback.value);
        break;
      case SpanOrigin::CallSite:
      case SpanOrigin::Given:
      case SpanOrigin::Source:
        // Not expressible to the compiler (source spans come from the lexer,
        // which tools use): the id still needs an entry, so it becomes the
        // call site.
        encoded.u8(static_cast<uint8_t>(SpanOpTag::ResolvedAt));
        encoded.u32(0);
        encoded.u32(0);
        break;
    }
  }

  const Token* const begin = tokens.begin_ptr();
  const Token* const end = tokens.end_ptr();
  std::vector<const Token*> group_ends;
  for (const Token* t = begin; t != end; ++t) {
    while (!group_ends.empty() && t == group_ends.back()) group_ends.pop_back();
    const auto at = static_cast<size_t>(t - begin);
    if (t->is_punct() && (t->text.size() != 1 || !is_punct_char(t->text[0])))
      return CodecStatus{"the derive made invalid punctuation", at};
    if (t->is_group()) {
      const Token* limit = group_ends.empty() ? end : group_ends.back();
      if (t->extent > static_cast<size_t>(limit - t) - 1)
        return CodecStatus{"the derive made a group past the end of its parent", at};
      group_ends.push_back(t + 1 + t->extent);
    }
  }

  const std::vector<uint8_t> as_text = text_trees(tokens, min_text_weight);
  std::vector<OutputGroup> open;
  uint32_t records = 0;
  std::string run;
  std::optional<TextWriter> writer;
  auto flush_run = [&] {
    if (run.empty()) return;
    encoded.u8(static_cast<uint8_t>(RecordTag::Text));
    // A text that begins with `#!` would be taken for a script's first line.
    const bool pad = run.front() == '#';
    encoded.u32(static_cast<uint32_t>(run.size() + (pad ? 1 : 0)));
    if (pad) encoded.u8(' ');
    encoded.bytes(run);
    ++records;
    run.clear();
    writer.reset();
  };
  for (const Token* t = begin;; ++t) {
    while (!open.empty() && t == open.back().end) {
      const OutputGroup& group = open.back();
      if (group.as_text) {
        writer->atom(close_delimiter_text(group.delimiter), TokenKind::Group);
      } else {
        flush_run();
        encoded.patch_u32(group.extent_at, records - group.records_before);
      }
      open.pop_back();
    }
    if (t == end) break;

    if (as_text[static_cast<size_t>(t - begin)] != 0) {
      if (!writer) writer.emplace(run);
      if (t->is_group()) {
        writer->atom(open_delimiter_text(t->delimiter), TokenKind::Group);
        open.push_back(OutputGroup{t + 1 + t->extent, 0, 0, t->delimiter, true});
      } else {
        writer->atom(t->text, t->kind, t->is_joint());
      }
      continue;
    }

    flush_run();
    ++records;
    switch (t->kind) {
      case TokenKind::Ident:
        encoded.u8(static_cast<uint8_t>(RecordTag::Ident));
        encoded.u32(t->span.value);
        encoded.text(t->text);
        break;
      case TokenKind::Punct:
        encoded.u8(static_cast<uint8_t>(RecordTag::Punct));
        encoded.u32(t->span.value);
        encoded.u8(static_cast<uint8_t>(t->text[0]));
        encoded.u8(t->spacing == Spacing::Joint ? 1 : 0);
        break;
      case TokenKind::Literal:
        encoded.u8(static_cast<uint8_t>(RecordTag::Literal));
        encoded.u32(t->span.value);
        encoded.text(t->text);
        break;
      case TokenKind::Group:
        encoded.u8(static_cast<uint8_t>(RecordTag::Group));
        encoded.u8(static_cast<uint8_t>(t->delimiter));
        encoded.u32(t->span.value);
        open.push_back(OutputGroup{t + 1 + t->extent, encoded.size(), records, t->delimiter, false});
        encoded.u32(0);
        break;
    }
  }
  flush_run();
  return CodecStatus{};
}

InternalError internal_error(std::string_view what) noexcept {
  constexpr std::string_view PREFIX = "internal error in marrowkit: ";
  constexpr size_t MAX_WHAT = 400;
  // The records around the text take under 128 bytes.
  static_assert(std::tuple_size_v<decltype(InternalError::bytes)> >= 128 + PREFIX.size() + MAX_WHAT);
  InternalError result;
  uint8_t* p = result.bytes.data();
  auto u8 = [&](uint8_t v) { *p++ = v; };
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto punct = [&](char c, bool joint) {
    u8(static_cast<uint8_t>(RecordTag::Punct));
    u32(0);
    u8(static_cast<uint8_t>(c));
    u8(joint ? 1 : 0);
  };
  auto ident = [&](std::string_view text) {
    u8(static_cast<uint8_t>(RecordTag::Ident));
    u32(0);
    u32(static_cast<uint32_t>(text.size()));
    std::memcpy(p, text.data(), text.size());
    p += text.size();
  };

  u32(0);  // no span operations
  punct(':', true);
  punct(':', false);
  ident("core");
  punct(':', true);
  punct(':', false);
  ident("compile_error");
  punct('!', false);
  u8(static_cast<uint8_t>(RecordTag::Group));
  u8(static_cast<uint8_t>(Delimiter::Brace));
  u32(0);
  u32(1);
  u8(static_cast<uint8_t>(RecordTag::Literal));
  u32(0);
  uint8_t* const len_at = p;
  u32(0);
  uint8_t* const text_begin = p;
  u8('"');
  std::memcpy(p, PREFIX.data(), PREFIX.size());
  p += PREFIX.size();
  // At most MAX_WHAT bytes of escaped text, which keeps the whole buffer well
  // inside `bytes`.
  const uint8_t* const what_limit = p + MAX_WHAT;
  for (size_t i = 0; i < what.size() && p + 2 <= what_limit; ++i) {
    const auto c = static_cast<unsigned char>(what[i]);
    if (c == '"' || c == '\\') {
      u8('\\');
      u8(c);
    } else {
      u8(c >= 0x20 && c < 0x7f ? c : '?');
    }
  }
  u8('"');
  const auto len = static_cast<uint32_t>(p - text_begin);
  for (int i = 0; i < 4; ++i) len_at[i] = static_cast<uint8_t>(len >> (8 * i));
  result.size = static_cast<size_t>(p - result.bytes.data());
  return result;
}

}  // namespace marrowkit::bridge
