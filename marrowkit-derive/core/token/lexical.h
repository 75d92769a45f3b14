#pragma once

#include "base/str.h"

namespace marrowkit {

// The characters a punctuation token can be (token/lexical.def); the quote
// `'` only as the start of a lifetime, so it is not among them.
inline constexpr Str PUNCT_CHARS =
#define MK_PUNCT_CHARS(chars) chars
#include "token/lexical.def"
    ;

// One lookup a character: the lexer asks about every character it starts a
// token at, and the bridge about every punctuation it decodes.
struct PunctCharSet {
  bool has[256];
};
constexpr PunctCharSet make_punct_char_set() {
  PunctCharSet set{};
  for (char c : PUNCT_CHARS) set.has[static_cast<unsigned char>(c)] = true;
  return set;
}
inline constexpr PunctCharSet PUNCT_CHAR_SET = make_punct_char_set();
inline bool is_punct_char(char c) { return PUNCT_CHAR_SET.has[static_cast<unsigned char>(c)]; }

// The words that `r#` cannot make into identifiers (token/lexical.def).
inline constexpr Str WORDS_WITHOUT_RAW_FORM[] = {
#define MK_WORD_WITHOUT_RAW_FORM(word) word,
#include "token/lexical.def"
};
constexpr bool has_raw_form(Str word) {
  for (Str without : WORDS_WITHOUT_RAW_FORM) {
    if (word == without) return false;
  }
  return true;
}

}  // namespace marrowkit
