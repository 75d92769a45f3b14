#pragma once

#include "base/str.h"
#include "base/string.h"

namespace marrowkit {

// Appends the body (without quotes) of an ordinary string literal whose value
// is `value`: `"`, `\` and control characters escaped, as are the C1 controls
// and the bidirectional overrides, which make source text read differently
// from what it says; a byte that is not UTF-8 becomes U+FFFD, since a literal
// can only hold text.
void append_string_literal_body(String& text, Str value);
// The whole literal, quotes included.
String string_literal_text(Str value);

}  // namespace marrowkit
