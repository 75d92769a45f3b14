#pragma once

#include <cstdint>
#include "base/str.h"
#include "base/string.h"

#include "token/token.h"

namespace marrowkit {

// The text form of tokens: trees separated by single spaces, no space between
// a joint punctuation and the punctuation after it (nor in a lifetime), groups
// as "( a b )" and "( )" when empty. Invisible groups print their contents
// only, unless `mark_invisible` is set, in which case they print as "⟦ … ⟧" so
// that different token sequences never share a text.
String to_text(TokenSlice tokens, bool mark_invisible = false);
inline String to_text(const TokenStream& tokens, bool mark_invisible = false) {
  return to_text(tokens.slice(), mark_invisible);
}

// What an atom of the text form glues to. A joint punctuation glues to a
// punctuation right after it, as in `::` or `=>`; a quote glues to the
// identifier of its lifetime. Anything else after a joint punctuation stands
// apart, so the text does not depend on what followed a token in its source.
enum class TextGlue : uint8_t { None, ToPunct, ToAnything };

inline TextGlue glue_after(Str text, bool joint) {
  if (!joint) return TextGlue::None;
  return text.size() == 1 && text[0] == '\'' ? TextGlue::ToAnything : TextGlue::ToPunct;
}

// Whether an atom of `kind` follows the atom that left `glue` with no space.
inline bool glues_to(TextGlue glue, TokenKind kind) {
  return glue == TextGlue::ToPunct ? kind == TokenKind::Punct : glue == TextGlue::ToAnything;
}

// Appends atoms of the text form to a string, deciding the space before each.
class TextWriter {
 public:
  explicit TextWriter(String& out) : out_(out) {}

  void atom(Str text, TokenKind kind, bool joint = false);
  // Appends whole trees.
  void trees(TokenSlice tokens, bool mark_invisible = false);

 private:
  String& out_;
  TextGlue glue_ = TextGlue::None;
};

// A delimiter's characters, in the order of Delimiter; an invisible group
// has none.
inline constexpr Str OPEN_DELIMITER_TEXTS[] = {"(", "{", "[", ""};
inline constexpr Str CLOSE_DELIMITER_TEXTS[] = {")", "}", "]", ""};
inline Str open_delimiter_text(Delimiter d) { return OPEN_DELIMITER_TEXTS[static_cast<uint8_t>(d) & 3]; }
inline Str close_delimiter_text(Delimiter d) { return CLOSE_DELIMITER_TEXTS[static_cast<uint8_t>(d) & 3]; }

}  // namespace marrowkit
