#pragma once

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
// A delimiter's characters; an invisible group has none.
std::string_view open_delimiter_text(Delimiter d);
std::string_view close_delimiter_text(Delimiter d);
inline std::string to_text(const TokenStream& tokens, bool mark_invisible = false) {
  return to_text(tokens.slice(), mark_invisible);
}

}  // namespace marrowkit
