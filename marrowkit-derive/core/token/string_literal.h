#pragma once

#include <string>
#include <string_view>

namespace marrowkit {

// Appends the body (without quotes) of an ordinary string literal whose value
// is `value`: `"`, `\` and control characters escaped, as are the C1 controls
// and the bidirectional overrides, which make source text read differently
// from what it says; a byte that is not UTF-8 becomes U+FFFD, since a literal
// can only hold text.
void append_string_literal_body(std::string& text, std::string_view value);
// The whole literal, quotes included.
std::string string_literal_text(std::string_view value);

}  // namespace marrowkit
