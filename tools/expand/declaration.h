#pragma once

#include <cstdint>
#include <string>

#include "token/span.h"
#include "token/token.h"

namespace marrowkit::expand_tool {

// What a reader needs to find a declaration in the file.
struct DeclarationHeading {
  std::string kind;   // "struct", "enum", "union", or whatever word stands there
  std::string name;   // empty when no name follows the kind
  uint32_t line = 0;  // 0 when unknown
};

// Reads the kind, name and line of `item` past its attributes and
// visibility; never fails, an unexpected shape gives "item".
DeclarationHeading describe_declaration(TokenSlice item, const SpanTable& spans);

// "// ---- struct ReadError (line 12) ----"
std::string heading_line(const DeclarationHeading& heading);

}  // namespace marrowkit::expand_tool
