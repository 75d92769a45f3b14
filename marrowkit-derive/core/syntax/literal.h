#pragma once

#include "base/optional.h"
#include "base/str.h"
#include "base/string.h"

#include "token/string_literal.h"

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

// An ordinary string literal's text whose value is `value`, and its body
// without the quotes: written by the token layer, which the lexer shares.
using marrowkit::append_string_literal_body;
using marrowkit::string_literal_text;

// The suffix of a numeric literal (`u8` of `1u8`), empty when none.
Str numeric_suffix(Str text);

}  // namespace marrowkit::syntax
