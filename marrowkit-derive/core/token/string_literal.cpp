#include "token/string_literal.h"

#include <cstdint>

#include "base/compiler.h"
#include "token/ident_chars.h"

namespace marrowkit {
namespace {
namespace string_literal_detail {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

void append_unicode_escape(String& out, uint32_t scalar) {
  out += "\\u{";
  bool started = false;
  for (int shift = 20; shift >= 0; shift -= 4) {
    uint32_t digit = (scalar >> shift) & 0xF;
    if (digit != 0 || started || shift == 0) {
      out += HEX_DIGITS[digit];
      started = true;
    }
  }
  out += '}';
}

// An ASCII character that an ordinary string literal holds as itself.
MARROWKIT_ALWAYS_INLINE inline bool is_plain_literal_char(unsigned char c) {
  return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
}

// Characters that are written escaped although a literal could hold them:
// the C1 controls and the bidirectional overrides.
MARROWKIT_ALWAYS_INLINE inline bool needs_unicode_escape(uint32_t scalar) {
  return (scalar >= 0x80 && scalar <= 0x9F) || (scalar >= 0x202A && scalar <= 0x202E) ||
         (scalar >= 0x2066 && scalar <= 0x2069);
}

}  // namespace string_literal_detail
}  // namespace

void append_string_literal_body(String& text, Str value) {
  using namespace string_literal_detail;
  size_t i = 0;
  while (i < value.size()) {
    // A run of characters that stand for themselves goes in one append.
    size_t plain = i;
    while (plain < value.size() && is_plain_literal_char(static_cast<unsigned char>(value[plain]))) ++plain;
    if (plain > i) {
      text.append(value.data() + i, plain - i);
      i = plain;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(value[i]);
    if (c < 0x80) {
      // The characters with an escape of their own, each before its letter.
      constexpr Str SHORT_ESCAPES(
          "\"\"\\\\\nn\rr\tt\0"
          "0",
          12);
      size_t at = 0;
      while (at < SHORT_ESCAPES.size() && SHORT_ESCAPES[at] != static_cast<char>(c)) at += 2;
      text.push_back('\\');
      if (at < SHORT_ESCAPES.size()) {
        text.push_back(SHORT_ESCAPES[at + 1]);
      } else {
        text.push_back('x');
        text.push_back(HEX_DIGITS[c >> 4]);
        text.push_back(HEX_DIGITS[c & 0xF]);
      }
      ++i;
      continue;
    }
    const DecodedChar decoded = decode_utf8(value, i);
    if (decoded.size == 0) {
      append_unicode_escape(text, 0xFFFD);
      ++i;
    } else if (needs_unicode_escape(decoded.code)) {
      append_unicode_escape(text, decoded.code);
      i += decoded.size;
    } else {
      text += value.substr(i, decoded.size);
      i += decoded.size;
    }
  }
}

String string_literal_text(Str value) {
  String text;
  text.reserve(value.size() + 2);
  text += '"';
  append_string_literal_body(text, value);
  text += '"';
  return text;
}

}  // namespace marrowkit
