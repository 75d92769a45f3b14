#pragma once

#include <cstddef>
#include <cstdint>
#include "base/str.h"

namespace marrowkit {

// One character decoded from UTF-8. `size` is its length in bytes: 0 at the
// end of the text and where the bytes there are not well-formed UTF-8.
struct DecodedChar {
  uint32_t code = 0;
  size_t size = 0;
};
DecodedChar decode_utf8(Str text, size_t pos);

// Whether a character can begin, or continue, an identifier: `_` and the
// Unicode properties XID_Start and XID_Continue, the rules the compiler reads
// identifiers by. Any code point is accepted as input.
bool is_ident_start(uint32_t code);
bool is_ident_continue(uint32_t code);

// The length in bytes of the identifier that `text` begins with, 0 when it
// begins with none. A raw prefix `r#` is not read: it ends the name at `r`.
size_t ident_length(Str text);

}  // namespace marrowkit
