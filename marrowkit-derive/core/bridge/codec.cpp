#include "bridge/codec.h"

#include <cstring>
#include "base/string.h"

#include "base/compiler.h"
#include "base/uninit_array.h"
#include "bridge/text_runs.h"
#include "token/lexical.h"
#include "token/text_form.h"

namespace marrowkit::bridge {
namespace {

// A punctuation character, or the quote that joins the name of a lifetime.
MARROWKIT_ALWAYS_INLINE inline bool is_punct_token_char(char c) { return c == '\'' || is_punct_char(c); }

MARROWKIT_ALWAYS_INLINE inline uint32_t read_u32_at(const uint8_t* p) {
  // One load where the host is little-endian too; a debug build would not
  // merge the bytes' loads.
  if constexpr (MARROWKIT_LITTLE_ENDIAN) {
    uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
  } else {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
}

// A bounds-checked cursor over the input; every read reports running out.
// Its reads are inlined by force: a debug build would make a call of each.
class ByteReader {
 public:
  explicit ByteReader(Span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t offset() const { return at_; }
  bool done() const { return at_ == bytes_.size(); }
  size_t remaining() const { return bytes_.size() - at_; }

  MARROWKIT_ALWAYS_INLINE bool u8(uint8_t& value) {
    if (remaining() < 1) return false;
    value = bytes_[at_++];
    return true;
  }
  MARROWKIT_ALWAYS_INLINE bool u32(uint32_t& value) {
    if (remaining() < 4) return false;
    value = read_u32_at(bytes_.data() + at_);
    at_ += 4;
    return true;
  }
  // A span id, which must be below `span_count`.
  MARROWKIT_ALWAYS_INLINE bool span(SpanId& value, uint32_t span_count) {
    uint32_t id = 0;
    if (!u32(id) || id >= span_count) return false;
    value = SpanId{id};
    return true;
  }
  MARROWKIT_ALWAYS_INLINE bool text(Str& value) {
    uint32_t len = 0;
    if (!u32(len) || remaining() < len) return false;
    value = Str(reinterpret_cast<const char*>(bytes_.data() + at_), len);
    at_ += len;
    return true;
  }

 private:
  Span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// Writes into room that was made ahead for the whole output: growing a
// vector byte by byte is a call per byte in a debug build.
class ByteCursor {
 public:
  explicit ByteCursor(uint8_t* at) : at_(at) {}

  uint8_t* position() const { return at_; }

  void u8(uint8_t value) { *at_++ = value; }
  void u32(uint32_t value) {
    write_u32_at(at_, value);
    at_ += 4;
  }
  MARROWKIT_ALWAYS_INLINE void bytes(Str text) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  MARROWKIT_ALWAYS_INLINE void text(Str text) {
    u32(static_cast<uint32_t>(text.size()));
    bytes(text);
  }
  static void write_u32_at(uint8_t* p, uint32_t value) {
    // One store where the host is little-endian too; a debug build would
    // not merge the bytes' stores.
    if constexpr (MARROWKIT_LITTLE_ENDIAN) {
      std::memcpy(p, &value, 4);
    } else {
      p[0] = static_cast<uint8_t>(value);
      p[1] = static_cast<uint8_t>(value >> 8);
      p[2] = static_cast<uint8_t>(value >> 16);
      p[3] = static_cast<uint8_t>(value >> 24);
    }
  }

 private:
  uint8_t* at_;
};

// A group being written: as text, or as a record whose extent is filled in
// once its contents are written.
struct OutputGroup {
  const Token* end;
  uint8_t* extent_at;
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

namespace {

// Why the input is malformed, or null; `in` stops where it was found.
const char* decode_tokens(ByteReader& in, Input& out) {
  uint32_t flags = 0;
  uint32_t span_count = 0;
  if (!in.u32(flags) || !in.u32(span_count)) return "the input is shorter than its header";
  // Every span but the call site is named by a record, which takes at least
  // four bytes for it: a larger count is a broken header, not a big input.
  if (span_count == 0 || span_count - 1 > in.remaining() / 4) return "the input has an impossible span count";

  // Refilled in place: the text arena holds nothing of the input's.
  out.cx.spans.reset(span_count, (flags & FLAG_CAN_JOIN) != 0);
  out.cx.features.generic_member_access = (flags & FLAG_GENERIC_MEMBER_ACCESS) != 0;
  out.tokens.clear();
  out.tokens.reserve(in.remaining() / 8);

  // A group record takes 18 bytes, so no more groups than that can be open.
  const UninitArray<OpenGroup> open(in.remaining() / 18 + 1);
  size_t depth = 0;
  uint64_t records = 0;

  while (true) {
    while (depth != 0 && open.data()[depth - 1].end_record == records) {
      out.tokens.close_group(open.data()[--depth].marker);
    }
    if (in.done()) break;
    uint8_t tag = 0;
    SpanId span;
    (void)in.u8(tag);
    ++records;
    switch (tag) {
      // One copy of the reads for both records of text.
      case static_cast<uint8_t>(RecordTag::Ident):
      case static_cast<uint8_t>(RecordTag::Literal): {
        const bool ident = tag == static_cast<uint8_t>(RecordTag::Ident);
        Str text;
        if (!in.span(span, span_count) || !in.text(text))
          return ident ? "the input has a broken identifier record" : "the input has a broken literal record";
        if (text.empty())
          return ident ? "the input has an empty identifier" : "the input has an empty literal";
        if (ident) {
          out.tokens.push_ident(text, span);
        } else {
          out.tokens.push_literal(text, span);
        }
        break;
      }
      case static_cast<uint8_t>(RecordTag::Punct): {
        uint8_t c = 0;
        uint8_t spacing = 0;
        if (!in.span(span, span_count) || !in.u8(c) || !in.u8(spacing))
          return "the input has a broken punctuation record";
        if (!is_punct_token_char(static_cast<char>(c)) || spacing > 1)
          return "the input has invalid punctuation";
        out.tokens.push_punct(static_cast<char>(c), spacing == 1 ? Spacing::Joint : Spacing::Alone, span);
        break;
      }
      case static_cast<uint8_t>(RecordTag::Group): {
        uint8_t delimiter = 0;
        SpanId open_span;
        SpanId close_span;
        uint32_t extent = 0;
        if (!in.u8(delimiter) || !in.span(span, span_count) || !in.span(open_span, span_count) ||
            !in.span(close_span, span_count) || !in.u32(extent)) {
          return "the input has a broken group record";
        }
        if (delimiter > static_cast<uint8_t>(Delimiter::None)) return "the input has an unknown delimiter";
        const uint64_t end = records + extent;
        if (depth != 0 && end > open.data()[depth - 1].end_record)
          return "the input has a group that outgrows its parent";
        const size_t marker =
            out.tokens.open_group(static_cast<Delimiter>(delimiter), span, open_span, close_span);
        open.data()[depth++] = OpenGroup{end, marker};
        break;
      }
      default:
        return "the input has an unknown token record";
    }
  }
  if (depth != 0) return "the input ends inside a group";
  return nullptr;
}

}  // namespace

CodecStatus decode_input(Span<const uint8_t> bytes, Input& out) {
  ByteReader in(bytes);
  if (const char* why = decode_tokens(in, out)) return CodecError{why, in.offset()};
  return CodecStatus::success();
}

namespace {

// The first pass: refuses what the shim could not rebuild, marks in `run`
// which trees have a next sibling (for the run weights), and bounds the size
// of the output: an entry takes at most its text and 10 bytes, as a record
// (a group record takes 10) or as text with its share of a text record's
// header.
CodecStatus check_and_mark_siblings(TokenSlice tokens, uint64_t* run, size_t& bound) {
  const Token* const begin = tokens.begin_ptr();
  const Token* const end = tokens.end_ptr();
  // The open groups in the writer's records, of which this pass needs only
  // the ends: one array type for both passes.
  Vec<OutputGroup> open;
  // Where the contents of the innermost open group end.
  const Token* parent_end = end;
  uint64_t* followed = run;
  for (const Token* t = begin; t != end; ++t, ++followed) {
    while (t == parent_end) {
      open.pop_back();
      parent_end = open.empty() ? end : open.back().end;
    }
    const Token* next = t + 1;
    bound += t->text.size();
    if (t->is_punct()) {
      if (t->text.size() != 1 || !is_punct_token_char(t->text[0]))
        return CodecError{"the derive made invalid punctuation", static_cast<size_t>(t - begin)};
    } else if (t->is_group()) {
      if (t->extent > static_cast<size_t>(parent_end - t) - 1)
        return CodecError{"the derive made a group past the end of its parent",
                          static_cast<size_t>(t - begin)};
      if (t->extent != 0) {
        next += t->extent;
        open.push_back(OutputGroup{next, nullptr, 0, t->delimiter, false});
        *followed = next != parent_end ? 1 : 0;
        parent_end = next;
        continue;
      }
    }
    *followed = next != parent_end ? 1 : 0;
  }
  return CodecStatus::success();
}

// The span operations the core made, in id order.
void write_span_ops(const SpanTable& spans, ByteCursor& encoded) {
  const uint32_t given = spans.given_count();
  const uint32_t made = spans.size() > given ? spans.size() - given : 0;
  encoded.u32(made);
  for (uint32_t id = given; id < given + made; ++id) {
    const SpanEntry& entry = spans.entry(SpanId{id});
    // Only these two are expressible to the compiler (source spans come from
    // the lexer, which tools use): any other id still needs an entry, so it
    // becomes the call site, resolved at itself.
    const bool join = entry.origin == SpanOrigin::Join;
    const bool operation = join || entry.origin == SpanOrigin::ResolvedAt;
    encoded.u8(static_cast<uint8_t>(join ? SpanOpTag::Join : SpanOpTag::ResolvedAt));
    encoded.u32(operation ? entry.a.value : 0);
    encoded.u32(operation ? entry.b.value : 0);
    if (join) encoded.u32(entry.fallback.value);
  }
}

// Text records as they are written: where the open record's length goes, and
// how the next atom joins the last one. Its methods are inlined by force: a
// debug build would otherwise make a call per atom.
class TextRecords {
 public:
  explicit TextRecords(ByteCursor& encoded) : encoded_(encoded) {}

  MARROWKIT_ALWAYS_INLINE bool open() const { return length_at_ != nullptr; }
  MARROWKIT_ALWAYS_INLINE void atom(Str text, TokenKind kind, bool joint) {
    if (length_at_ == nullptr) {
      encoded_.u8(static_cast<uint8_t>(RecordTag::Text));
      length_at_ = encoded_.position();
      encoded_.u32(0);
      // A text that begins with `#!` would be taken for a script's first line.
      if (text[0] == '#') encoded_.u8(' ');
    } else if (!glues_to(glue_, kind)) {
      encoded_.u8(' ');
    }
    encoded_.bytes(text);
    glue_ = glue_after(text, joint);
  }
  // Closes the open record, if any, and counts it.
  MARROWKIT_ALWAYS_INLINE void end(uint32_t& records) {
    if (length_at_ == nullptr) return;
    ByteCursor::write_u32_at(length_at_, static_cast<uint32_t>(encoded_.position() - length_at_ - 4));
    length_at_ = nullptr;
    ++records;
  }

 private:
  ByteCursor& encoded_;
  uint8_t* length_at_ = nullptr;
  TextGlue glue_ = TextGlue::None;
};

// The last pass: each tree as a record, or, where its run of siblings weighs
// enough, as text.
void write_trees(TokenSlice tokens, const uint64_t* run, uint32_t min_text_weight, ByteCursor& encoded) {
  const Token* const begin = tokens.begin_ptr();
  const Token* const end = tokens.end_ptr();
  Vec<OutputGroup> open;
  uint32_t records = 0;
  TextRecords text(encoded);
  // Where the contents of the innermost open group end, and whether that
  // group goes as text.
  const Token* close_at = end;
  bool in_text_group = false;
  const uint64_t* weight_at = run;
  for (const Token* t = begin;; ++t, ++weight_at) {
    while (t == close_at && !open.empty()) {
      const OutputGroup& group = open.back();
      if (group.as_text) {
        text.atom(close_delimiter_text(group.delimiter), TokenKind::Group, false);
      } else {
        text.end(records);
        ByteCursor::write_u32_at(group.extent_at, records - group.records_before);
      }
      open.pop_back();
      close_at = open.empty() ? end : open.back().end;
      in_text_group = !open.empty() && open.back().as_text;
    }
    if (t == end) break;

    // A run of siblings goes as text once it is heavy enough; inside a group
    // written as text, everything is.
    const uint64_t weight = *weight_at;
    if (in_text_group || (weight != 0 && (text.open() || (weight & ~RUN_REACHES_END) >= min_text_weight))) {
      if (t->is_group()) {
        text.atom(open_delimiter_text(t->delimiter), TokenKind::Group, false);
        close_at = t + 1 + t->extent;
        in_text_group = true;
        open.push_back(OutputGroup{close_at, nullptr, 0, t->delimiter, true});
      } else {
        text.atom(t->text, t->kind, t->is_joint());
      }
      continue;
    }

    text.end(records);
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
        close_at = t + 1 + t->extent;
        in_text_group = false;
        open.push_back(OutputGroup{close_at, encoded.position(), records, t->delimiter, false});
        encoded.u32(0);
        break;
    }
  }
  text.end(records);
}

}  // namespace

CodecStatus encode_output(TokenSlice tokens, const SpanTable& spans, Vec<uint8_t>& out,
                          uint32_t min_text_weight) {
  const size_t n = tokens.entry_count();
  const uint32_t made = spans.size() > spans.given_count() ? spans.size() - spans.given_count() : 0;
  size_t bound = 4 + size_t{made} * 13 + n * 10;
  const UninitArray<uint64_t> runs(n);
  if (CodecStatus status = check_and_mark_siblings(tokens, runs.data(), bound); !status.ok()) return status;
  text_run_weights(tokens, Span(runs.data(), n));

  const UninitArray<uint8_t> bytes(bound);
  ByteCursor encoded(bytes.data());
  write_span_ops(spans, encoded);
  write_trees(tokens, runs.data(), min_text_weight, encoded);
  out.append(bytes.data(), encoded.position());
  return CodecStatus::success();
}

InternalError internal_error(Str what) noexcept {
  constexpr uint8_t IDENT = static_cast<uint8_t>(RecordTag::Ident);
  constexpr uint8_t PUNCT = static_cast<uint8_t>(RecordTag::Punct);
  // clang-format off
  // No span operations, then the records, every one at the call site (span
  // 0), up to the literal's length.
  static constexpr uint8_t HEAD[] = {
      0, 0, 0, 0,
      PUNCT, 0, 0, 0, 0, ':', 1,
      PUNCT, 0, 0, 0, 0, ':', 0,
      IDENT, 0, 0, 0, 0, 4, 0, 0, 0, 'c', 'o', 'r', 'e',
      PUNCT, 0, 0, 0, 0, ':', 1,
      PUNCT, 0, 0, 0, 0, ':', 0,
      IDENT, 0, 0, 0, 0, 13, 0, 0, 0, 'c', 'o', 'm', 'p', 'i', 'l', 'e', '_', 'e', 'r', 'r', 'o', 'r',
      PUNCT, 0, 0, 0, 0, '!', 0,
      static_cast<uint8_t>(RecordTag::Group), static_cast<uint8_t>(Delimiter::Brace), 0, 0, 0, 0, 1, 0, 0, 0,
      static_cast<uint8_t>(RecordTag::Literal), 0, 0, 0, 0
  };
  // clang-format on
  constexpr Str PREFIX = "\"internal error in marrowkit: ";
  constexpr size_t MAX_WHAT = 400;
  static_assert(sizeof(HEAD) + 4 + PREFIX.size() + MAX_WHAT + 1 <= sizeof(InternalError::bytes));
  InternalError result;
  uint8_t* p = result.bytes.data();
  std::memcpy(p, HEAD, sizeof(HEAD));
  p += sizeof(HEAD);
  uint8_t* const len_at = p;
  p += 4;
  uint8_t* const text_begin = p;
  std::memcpy(p, PREFIX.data(), PREFIX.size());
  p += PREFIX.size();
  // At most MAX_WHAT bytes of escaped text, which keeps the whole buffer well
  // inside `bytes`.
  const uint8_t* const what_limit = p + MAX_WHAT;
  for (size_t i = 0; i < what.size() && p + 2 <= what_limit; ++i) {
    const auto c = static_cast<unsigned char>(what[i]);
    if (c == '"' || c == '\\') {
      *p++ = '\\';
      *p++ = c;
    } else {
      *p++ = c >= 0x20 && c < 0x7f ? c : '?';
    }
  }
  *p++ = '"';
  ByteCursor::write_u32_at(len_at, static_cast<uint32_t>(p - text_begin));
  result.size = static_cast<size_t>(p - result.bytes.data());
  return result;
}

}  // namespace marrowkit::bridge
