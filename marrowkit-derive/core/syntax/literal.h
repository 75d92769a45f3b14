#pragma once

#include "base/optional.h"
#include "base/str.h"
#include "base/string.h"

namespace marrowkit::syntax {

enum class LiteralKind : uint8_t {
  String,
  RawString,
  ByteString,
  RawByteString,
  CString,
  RawCString,
  Char,
  Byte,
  Integer,
  Float
};

// The lexical kind of a literal token's text, as the compiler would read it.
Optional<LiteralKind> literal_kind(Str text);

// The value of a string literal (`"..."` or `r#"..."#`, no suffix), escapes
// resolved; nothing for any other literal or a malformed escape.
Optional<String> string_literal_value(Str text);

// The value of a string literal that needs no escape resolved (a raw one, or
// an ordinary one without a backslash), as a view of its text; nothing for any
// other literal.
Optional<Str> verbatim_string_literal_value(Str text);

// An ordinary string literal's text whose value is `value`.
String string_literal_text(Str value);
// Appends that text without its quotes.
void append_string_literal_body(String& text, Str value);

// The suffix of a numeric literal (`u8` of `1u8`), empty when none.
Str numeric_suffix(Str text);

}  // namespace marrowkit::syntax
