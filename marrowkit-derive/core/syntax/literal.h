#pragma once

#include <optional>
#include <string>
#include <string_view>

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
std::optional<LiteralKind> literal_kind(std::string_view text);

// The value of a string literal (`"..."` or `r#"..."#`, no suffix), escapes
// resolved; nothing for any other literal or a malformed escape.
std::optional<std::string> string_literal_value(std::string_view text);

// The value of a string literal that needs no escape resolved (a raw one, or
// an ordinary one without a backslash), as a view of its text; nothing for any
// other literal.
std::optional<std::string_view> verbatim_string_literal_value(std::string_view text);

// An ordinary string literal's text whose value is `value`, and its body
// without the quotes: written by the token layer, which the lexer shares.
using marrowkit::append_string_literal_body;
using marrowkit::string_literal_text;

// The suffix of a numeric literal (`u8` of `1u8`), empty when none.
std::string_view numeric_suffix(std::string_view text);

}  // namespace marrowkit::syntax
