#pragma once

#include <cstdint>
#include <vector>

#include "token/token.h"

namespace marrowkit::bridge {

// The compiler takes call-site tokens far faster as text that it lexes in one
// go than as one record each. A tree may travel as text only where its text
// lexes back into exactly that tree: call-site spans throughout, no invisible
// group, identifiers and literals of forms whose text is checked here, and
// punctuation whose spacing the text keeps (a joint punctuation before
// another one glues to it; a quote glues to its lifetime's name).
//
// For each entry of `tokens`, whether the tree that starts there may be
// written as text (as part of the text of its siblings).
std::vector<uint8_t> text_safe_trees(TokenSlice tokens);

}  // namespace marrowkit::bridge
