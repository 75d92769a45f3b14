/*
 * Decodes UTF-8 and measures the identifier at the start of a text. ident_length tests ASCII bytes
 * directly and passes other characters through decode_utf8 to the start or continue test. Those
 * tests search a constant table of runs, which must be sorted by code point.
 */
#include "token/ident_chars.h"

namespace marrowkit {
namespace {
namespace ident_chars_table {

#include "token/xid_table.inl"

constexpr uint32_t CLASS_BITS = 2;
constexpr uint32_t START_BIT = 2;
constexpr uint32_t CONTINUE_BIT = 1;

constexpr size_t RUN_BYTES = 3;
// The subtracted byte is the terminating zero of the string literal.
constexpr size_t RUN_COUNT = (sizeof(XID_RUNS) - 1) / RUN_BYTES;
static_assert((sizeof(XID_RUNS) - 1) % RUN_BYTES == 0);

// Runs are stored low byte first, with the class in the low two bits. 24 bits suffice: U+10FFFF
// with class 3 is 0x43FFFF.
uint32_t run_at(size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(XID_RUNS) + i * RUN_BYTES;
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
}

// The class of a code point beyond ASCII: the entry of the last run that
// begins at or before it, found by binary search.
uint32_t class_beyond_ascii(uint32_t code) {
  // The class bits are all set so that a run beginning exactly at `code` compares as not greater,
  // whatever its class: for U+0100 the key is 0x403, and runs 0x400 to 0x403 all match.
  const uint32_t key = (code << CLASS_BITS) | ((1u << CLASS_BITS) - 1);
  size_t low = 0;
  size_t high = RUN_COUNT;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (run_at(middle) <= key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // The first run begins at U+0080, so every code point beyond ASCII has one.
  return low == 0 ? 0 : run_at(low - 1) & ((1u << CLASS_BITS) - 1);
}

bool is_ascii_start(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_ascii_continue(uint32_t c) { return is_ascii_start(c) || (c >= '0' && c <= '9'); }

}  // namespace ident_chars_table
}  // namespace

DecodedChar decode_utf8(Str text, size_t pos) {
  if (pos >= text.size()) return {};
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) return {b0, 1};
  // Continuation bytes and the leads 0xC0 and 0xC1 get 0 and are refused.
  const size_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 ? 2 : 0;
  if (n == 0 || b0 > 0xF4 || pos + n > text.size()) return {};
  // Keeps the lead's payload bits. For C3 A9, 0xC3 & 0x1F is 3, and the loop makes it 0xE9.
  uint32_t code = b0 & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return {};
    code = (code << 6) | (byte(pos + i) & 0x3F);
  }
  static constexpr uint32_t MIN_CODE[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, such as E0 80 80, and surrogates.
  if (code < MIN_CODE[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, n};
}

bool is_ident_start(uint32_t code) {
  using namespace ident_chars_table;
  if (code < 0x80) return is_ascii_start(code);
  return code <= 0x10FFFF && (class_beyond_ascii(code) & START_BIT) != 0;
}

bool is_ident_continue(uint32_t code) {
  using namespace ident_chars_table;
  if (code < 0x80) return is_ascii_continue(code);
  return code <= 0x10FFFF && (class_beyond_ascii(code) & CONTINUE_BIT) != 0;
}

size_t ident_length(Str text) {
  size_t n = 0;
  while (n < text.size()) {
    const auto byte = static_cast<unsigned char>(text[n]);
    // Most names are ASCII: a byte each, no decoding, no table.
    if (byte < 0x80) {
      if (!(n == 0 ? ident_chars_table::is_ascii_start(byte) : ident_chars_table::is_ascii_continue(byte)))
        break;
      ++n;
      continue;
    }
    const DecodedChar c = decode_utf8(text, n);
    // A size of 0 must stop the loop, since `n` would not advance.
    if (c.size == 0 || !(n == 0 ? is_ident_start(c.code) : is_ident_continue(c.code))) break;
    n += c.size;
  }
  return n;
}

}  // namespace marrowkit
