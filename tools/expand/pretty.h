#pragma once

#include <string>

#include "token/token.h"

namespace marrowkit::expand_tool {

// Generated code laid out for reading when rustfmt is not at hand: a line
// break after `;`, around brace groups, after an attribute that starts a
// line and after each `,` directly inside braces, four spaces per nesting
// level. Ends with a newline unless `tokens` is empty.
std::string pretty_print(TokenSlice tokens);

}  // namespace marrowkit::expand_tool
