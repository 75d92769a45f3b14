#pragma once

#include <cstdint>
#include "base/vec.h"

#include "token/token.h"

namespace marrowkit::bridge {

// The compiler takes call-site tokens far faster as text that it lexes in one
// go than as one record each. A tree may travel as text only where its text
// lexes back into exactly that tree: call-site spans throughout, no invisible
// group, identifiers and literals of forms whose text is checked here, and
// punctuation whose spacing the text keeps (a joint punctuation before
// another one glues to it; a quote glues to its lifetime's name).
//
// Each call to the lexer costs about as much as rebuilding seven tokens one
// by one, on top of a smaller cost per token; a call-site group rebuilt as a
// record costs a call of its own for its contents. So a run of text-safe
// siblings goes as text only when its weight (one per token, a group's
// weight per group, at all depths) reaches the writer's minimum; shorter runs
// are cheaper as records. Measured on the expansion benchmark.
inline constexpr uint32_t GROUP_TEXT_WEIGHT = 7;
inline constexpr uint32_t MIN_TEXT_RUN_WEIGHT = 8;

// A run's weight carries this bit when the run goes on to the end of its
// parent (or of `tokens`): a group is text-safe when its contents form one run.
inline constexpr uint64_t RUN_REACHES_END = uint64_t{1} << 63;

// Turns `runs`, one value for each entry of `tokens` that is nonzero where the
// tree at that entry has a next sibling, into the weight of the run of
// text-safe siblings that starts with the tree there (with RUN_REACHES_END),
// or 0 where that tree may not travel as text. The groups of `tokens` must
// lie inside their parents.
void text_run_weights(TokenSlice tokens, Span<uint64_t> runs);

}  // namespace marrowkit::bridge
