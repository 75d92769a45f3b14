#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "token/token.h"

namespace marrowkit {

// The text form of tokens: trees separated by single spaces, no space between
// a joint punctuation and the punctuation after it (nor in a lifetime), groups
// as "( a b )" and "( )" when empty. Invisible groups print their contents
// only, unless `mark_invisible` is set, in which case they print as "⟦ … ⟧" so
// that different token sequences never share a text.
std::string to_text(TokenSlice tokens, bool mark_invisible = false);
inline std::string to_text(const TokenStream& tokens, bool mark_invisible = false) {
  return to_text(tokens.slice(), mark_invisible);
}

// What an atom of the text form glues to. A joint punctuation glues to a
// punctuation right after it, as in `::` or `=>`; a quote glues to the
// identifier of its lifetime. Anything else after a joint punctuation stands
// apart, so the text does not depend on what followed a token in its source.
enum class TextGlue : uint8_t { None, ToPunct, ToAnything };

inline TextGlue glue_after(std::string_view text, bool joint) {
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
  explicit TextWriter(std::string& out) : out_(out) {}

  void atom(std::string_view text, TokenKind kind, bool joint = false);
  // Appends whole trees.
  void trees(TokenSlice tokens, bool mark_invisible = false);

 private:
  std::string& out_;
  TextGlue glue_ = TextGlue::None;
};

// A delimiter's characters, in the order of Delimiter; an invisible group
// has none.
inline constexpr std::string_view OPEN_DELIMITER_TEXTS[] = {"(", "{", "[", ""};
inline constexpr std::string_view CLOSE_DELIMITER_TEXTS[] = {")", "}", "]", ""};
inline std::string_view open_delimiter_text(Delimiter d) {
  return OPEN_DELIMITER_TEXTS[static_cast<uint8_t>(d) & 3];
}
inline std::string_view close_delimiter_text(Delimiter d) {
  return CLOSE_DELIMITER_TEXTS[static_cast<uint8_t>(d) & 3];
}

}  // namespace marrowkit
