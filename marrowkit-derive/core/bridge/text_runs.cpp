#include "bridge/text_runs.h"

#include "base/str.h"

#include "token/lexical.h"

namespace marrowkit::bridge {
namespace {

// Which bytes may continue (bit 0) and start (bit 1) an ASCII identifier:
// one lookup a byte, where comparisons cost several in a debug build.
constexpr uint8_t IDENT_CONTINUE = 1;
constexpr uint8_t IDENT_START = 2;
struct IdentBytes {
  uint8_t of[256];
};

constexpr IdentBytes make_ident_bytes() {
  IdentBytes table{};
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    table.of[c] = letter ? IDENT_START | IDENT_CONTINUE : (c >= '0' && c <= '9') ? IDENT_CONTINUE : 0;
  }
  return table;
}

constexpr IdentBytes IDENT_BYTES = make_ident_bytes();

bool is_ascii_ident(Str s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  const uint8_t* const of = IDENT_BYTES.of;
  if (n == 0 || (of[p[0]] & IDENT_START) == 0) return false;
  // Four bytes a step: one test for all four.
  size_t i = 1;
  for (; i + 4 <= n; i += 4) {
    if ((of[p[i]] & of[p[i + 1]] & of[p[i + 2]] & of[p[i + 3]] & IDENT_CONTINUE) == 0) return false;
  }
  for (; i < n; ++i) {
    if ((of[p[i]] & IDENT_CONTINUE) == 0) return false;
  }
  return true;
}

bool ident_lexes_back(Str text) {
  if (text.size() < 2 || text[0] != 'r' || text[1] != '#') return is_ascii_ident(text);
  const Str name = text.substr(2);
  return is_ascii_ident(name) && has_raw_form(name);
}

// A string without suffix whose escapes are all of one character.
bool is_plain_string(Str text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    const char c = text[i];
    // A bare carriage return is an error in a string.
    if (c == '"' || c == '\r') return false;
    if (c == '\\') {
      // The escaped character may not be the closing quote.
      if (i + 2 >= text.size()) return false;
      if (Str("\\\"'nrt0").find(text[++i]) == Str::npos) return false;
    }
  }
  return true;
}

// Decimal digits, with an integer type's suffix or none.
bool is_plain_integer(Str text) {
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0) return false;
  const Str suffix = text.substr(digits);
  if (suffix.empty()) return true;
  if (suffix[0] != 'u' && suffix[0] != 'i') return false;
  const Str width = suffix.substr(1);
  // One comparison compiled, not one for each width.
  constexpr Str WIDTHS[] = {"8", "16", "32", "64", "128", "size"};
  for (Str known : WIDTHS) {
    if (width == known) return true;
  }
  return false;
}

bool punct_lexes_back(const Token& t, const Token* next_sibling, bool next_safe) {
  const char c = t.text.size() == 1 ? t.text[0] : '\0';
  if (c == '\0') return false;
  if (t.spacing == Spacing::Alone) return c != '\'';
  if (c == '\'')
    return next_sibling != nullptr && next_safe && next_sibling->is_ident() && !next_sibling->is_raw_ident();
  // Before anything but punctuation, spacing means nothing and the text
  // stands apart; before punctuation, the two glue and must both be text.
  if (next_sibling == nullptr || !next_sibling->is_punct()) return true;
  // `//` and `/*` would start a comment.
  return next_safe && !(c == '/' && (next_sibling->is_punct('/') || next_sibling->is_punct('*')));
}

}  // namespace

void text_run_weights(TokenSlice tokens, Span<uint64_t> runs) {
  const Token* const begin = tokens.begin_ptr();
  const size_t n = tokens.entry_count();
  if (runs.size() != n) return;
  uint64_t* const run = runs.data();
  // From the back, so that a tree's contents and next sibling are known when
  // the tree is. The bit for a run that reaches its parent's end travels
  // with the sums, from the tree that ends the parent.
  for (size_t i = n; i-- > 0;) {
    const Token& t = begin[i];
    const size_t end = t.is_group() ? i + 1 + t.extent : i + 1;
    const bool followed = run[i] != 0;
    const uint64_t after = followed ? run[end] : RUN_REACHES_END;
    uint64_t weight = 1;
    bool own = t.span.is_call_site();
    switch (t.kind) {
      case TokenKind::Ident:
        own = own && ident_lexes_back(t.text);
        break;
      case TokenKind::Literal:
        own = own && (is_plain_string(t.text) || is_plain_integer(t.text));
        break;
      case TokenKind::Punct:
        own = own && punct_lexes_back(t, followed ? &begin[i + 1] : nullptr, after != 0);
        break;
      case TokenKind::Group:
        weight = GROUP_TEXT_WEIGHT;
        if (t.extent != 0) {
          const uint64_t contents = run[i + 1];
          own = own && (contents & RUN_REACHES_END) != 0;
          weight += contents & ~RUN_REACHES_END;
        }
        own = own && t.delimiter != Delimiter::None;
        break;
    }
    run[i] = own ? weight + after : 0;
  }
}

}  // namespace marrowkit::bridge
