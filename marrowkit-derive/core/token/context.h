#pragma once

#include "token/span.h"
#include "token/text_arena.h"

namespace marrowkit {

// What the compiler that loaded the derive can do, as the shim's build found out.
struct CompilerFeatures {
  // `core::error::Request` exists, so a `provide` method can be generated.
  bool generic_member_access = true;
};

// What one derive call owns besides its token buffers: the span table and the
// text of tokens it makes. Made by the caller (bridge, tool or test) and
// passed to whatever creates spans or text; dropped at the end of the call.
struct Context {
  SpanTable spans;
  TextArena text;
  CompilerFeatures features;

  explicit Context(uint32_t given_spans = 1, bool can_join = true) : spans(given_spans, can_join) {}
};

}  // namespace marrowkit
