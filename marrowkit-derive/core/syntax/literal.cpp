/*
 * Classifies the text of Rust literal tokens and extracts string values and numeric suffixes from
 * it. Classification goes by the opening characters, plus the digits and suffix for a decimal
 * number, so a result does not prove that the literal is closed. The verbatim reader starts from
 * that kind and returns a view into the text; the owning reader tries it first and decodes escapes
 * when it declines. Malformed input comes back as an empty optional, and no state is kept between
 * calls.
 */
#include "syntax/literal.h"

#include <cstdint>

namespace marrowkit::syntax {

// The scanners index the text's characters through a plain pointer: in the
// cold build each of Str's inlined accesses loads the view again.

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
// A hexadecimal digit's value, or -1 for any other character.
int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The number of `#` of a raw literal whose `r` is at `at`, or -1 when the
// text there is no raw literal opening (`r"`, `r#"`, ...).
int raw_hashes(Str text, size_t at) {
  // For `br##"`, `at` is 1 and the scan stops at index 4, so the result is 4 - 1 - 1 = 2.
  const char* s = text.data();
  if (at >= text.size() || s[at] != 'r') return -1;
  size_t i = at + 1;
  while (i < text.size() && s[i] == '#') ++i;
  if (i >= text.size() || s[i] != '"') return -1;
  return static_cast<int>(i - at - 1);
}

// Where the digits of a numeric literal end and its suffix begins.
size_t numeric_suffix_start(Str text) {
  const char* s = text.data();
  size_t n = text.size();
  // Text that is no number counts as all digits, which leaves an empty suffix.
  if (n == 0 || !is_digit(s[0])) return n;
  size_t i = 0;
  if (n >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'o' || s[1] == 'b')) {
    // Hexadecimal digits take in `e` and `f`, so `0x1f32` has no suffix while `0x1u8` has `u8`.
    bool hex = s[1] == 'x';
    i = 2;
    while (i < n && (s[i] == '_' || (hex ? hex_value(s[i]) >= 0 : is_digit(s[i])))) ++i;
    return i;
  }
  while (i < n && (is_digit(s[i]) || s[i] == '_')) ++i;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && (is_digit(s[i]) || s[i] == '_')) ++i;
  }
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    // `j` looks ahead and `i` follows once a digit is found: in `1.5e-3f64` the suffix starts at
    // 6, but in `2em` the `e` itself begins it.
    size_t j = i + 1;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    while (j < n && s[j] == '_') ++j;
    if (j < n && is_digit(s[j])) {
      while (j < n && (is_digit(s[j]) || s[j] == '_')) ++j;
      i = j;
    }
  }
  return i;
}

// Encodes one scalar in one to four bytes, so 0xE9 becomes 0xC3 0xA9. Surrogates and values above
// 0x10FFFF are not tested here; the caller must have refused them.
void append_utf8(String& out, uint32_t scalar) {
  if (scalar < 0x80) {
    out.push_back(static_cast<char>(scalar));
  } else if (scalar < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
    out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
  } else if (scalar < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
    out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
    out.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
  }
}

// The escapes that stand for one character: the letter after the backslash,
// and the character.
constexpr char SIMPLE_ESCAPES[][2] = {
    {'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'\\', '\\'}, {'0', '\0'}, {'\'', '\''}, {'"', '"'},
};

// Resolves the escape whose backslash is at `text[i]`, moving `i` past it.
bool unescape_one(Str text, size_t& i, String& out) {
  const char* s = text.data();
  size_t n = text.size();
  if (i + 1 >= n) return false;
  char c = s[i + 1];
  // From here `i` is past the backslash and its letter. A failure may leave it there or further
  // on, so the caller has to give up rather than resume.
  i += 2;
  for (const auto& escape : SIMPLE_ESCAPES) {
    if (escape[0] == c) {
      out.push_back(escape[1]);
      return true;
    }
  }
  switch (c) {
    case 'x': {
      if (i + 2 > n) return false;
      const int high = hex_value(s[i]);
      const int low = hex_value(s[i + 1]);
      // `\x` stops at 0x7F: `\x41` gives 4 * 16 + 1 = 65, while `\x80` fails.
      if (high < 0 || low < 0 || high * 16 + low > 0x7F) return false;
      const int value = high * 16 + low;
      out.push_back(static_cast<char>(value));
      i += 2;
      return true;
    }
    case 'u': {
      if (i >= n || s[i] != '{') return false;
      ++i;
      uint32_t value = 0;
      int digits = 0;
      for (; i < n && s[i] != '}'; ++i) {
        if (s[i] == '_' && digits > 0) continue;
        const int digit = hex_value(s[i]);
        // Six digits at most keep `value` below 2^24, so the multiplication cannot overflow before
        // the range test. Underscores are not counted.
        if (digit < 0 || ++digits > 6) return false;
        value = value * 16 + static_cast<uint32_t>(digit);
      }
      if (i >= n || digits == 0) return false;
      ++i;  // the `}`
      if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
      append_utf8(out, value);
      return true;
    }
    case '\r':
    case '\n':
      // A line continuation skips the line break and the next line's indentation.
      while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
      return true;
    default:
      return false;
  }
}

}  // namespace

Optional<LiteralKind> literal_kind(Str text) {
  const char* s = text.data();
  if (text.empty()) return nullopt;
  char c = s[0];
  if (c == '"') return LiteralKind::String;
  if (c == '\'') return LiteralKind::Char;
  if (is_digit(c)) {
    // Decided before the search for an exponent, which would take the digit `e` of `0xe1` for one
    // and call it a float.
    if (text.size() >= 2 && c == '0' && (s[1] == 'x' || s[1] == 'o' || s[1] == 'b')) {
      return LiteralKind::Integer;
    }
    size_t digits_end = numeric_suffix_start(text);
    Str digits = text.substr(0, digits_end);
    bool has_fraction_or_exponent =
        digits.find('.') != Str::npos || digits.find('e') != Str::npos || digits.find('E') != Str::npos;
    // A suffix alone can make a float: `1f32` has neither fraction nor exponent.
    if (has_fraction_or_exponent || text.substr(digits_end).starts_with('f')) return LiteralKind::Float;
    return LiteralKind::Integer;
  }
  if (c == 'r' && raw_hashes(text, 0) >= 0) return LiteralKind::RawString;
  if (c == 'b' && text.size() >= 2) {
    if (s[1] == '"') return LiteralKind::ByteString;
    if (s[1] == '\'') return LiteralKind::Byte;
    if (raw_hashes(text, 1) >= 0) return LiteralKind::RawByteString;
  }
  if (c == 'c' && text.size() >= 2) {
    if (s[1] == '"') return LiteralKind::CString;
    if (raw_hashes(text, 1) >= 0) return LiteralKind::RawCString;
  }
  return nullopt;
}

// The value as a view into `text`, valid no longer than the characters behind it. Empty also for a
// valid string that holds a backslash, since its value may differ from its source.
Optional<Str> verbatim_string_literal_value(Str text) {
  const char* s = text.data();
  Optional<LiteralKind> kind = literal_kind(text);
  if (!kind) return nullopt;
  if (*kind == LiteralKind::RawString) {
    size_t hashes = static_cast<size_t>(raw_hashes(text, 0));
    size_t open = 2 + hashes;
    size_t close = 1 + hashes;
    // Keeps the opening quote from serving as the closing one: `r"` has size 2, but needs 2 + 1.
    // For `r#"ab"#`, `open` is 3, `close` is 2 and the value has 7 - 3 - 2 = 2 characters.
    if (text.size() < open + close) return nullopt;
    const size_t quote = text.size() - close;
    if (s[quote] != '"') return nullopt;
    for (size_t i = quote + 1; i < text.size(); ++i) {
      if (s[i] != '#') return nullopt;
    }
    return text.substr(open, text.size() - open - close);
  }
  if (*kind != LiteralKind::String) return nullopt;
  for (size_t i = 1; i < text.size(); ++i) {
    if (s[i] == '\\') return nullopt;
    if (s[i] == '"') {
      if (i + 1 != text.size()) return nullopt;
      return text.substr(1, i - 1);
    }
  }
  return nullopt;
}

Optional<String> string_literal_value(Str text) {
  const char* s = text.data();
  if (Optional<Str> verbatim = verbatim_string_literal_value(text)) {
    return String(*verbatim);
  }
  if (!text.starts_with('"')) return nullopt;  // no plain string literal
  String value;
  value.reserve(text.size());
  size_t i = 1;
  while (i < text.size()) {
    char c = s[i];
    if (c == '"') {
      // A suffix after the closing quote makes it no plain string literal.
      if (i + 1 != text.size()) return nullopt;
      return value;
    }
    if (c == '\\') {
      if (!unescape_one(text, i, value)) return nullopt;
      continue;
    }
    // Copying byte by byte keeps UTF-8 intact, because no byte of a multibyte character equals a
    // quote or backslash.
    value.push_back(c);
    ++i;
  }
  return nullopt;
}

Str numeric_suffix(Str text) {
  // The empty test must come first, as it guards the read of `text[0]`.
  if (text.empty() || !is_digit(text[0])) return {};
  return text.substr(numeric_suffix_start(text));
}

}  // namespace marrowkit::syntax
