#pragma once

#include <cstdint>
#include <string>

#include "token/token.h"

namespace marrowkit::expand_tool {

// How closely the printed text keeps the tokens.
enum class PrettyStyle : uint8_t {
  // Spaced as hand-written Rust is, for people.
  Reading,
  // Spaced as for reading, except that a punctuation not joined to the next
  // punctuation stands apart from it (`Option< &T>`), and no line breaks
  // between joined ones: the text lexes back to the same tokens with the
  // same spacing, as golden files need.
  Exact,
};

// Generated code laid out for reading when rustfmt is not at hand: a line
// break after `;`, around brace groups, after an attribute that starts a
// line and after each `,` directly inside braces, four spaces per nesting
// level. Ends with a newline unless `tokens` is empty.
std::string pretty_print(TokenSlice tokens, PrettyStyle style = PrettyStyle::Reading);

}  // namespace marrowkit::expand_tool
