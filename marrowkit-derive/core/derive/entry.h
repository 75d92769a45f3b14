#pragma once

#include "token/context.h"
#include "token/token.h"

namespace marrowkit::derive {

// The derive entry: parses one declaration from `input` and returns the
// derive's output. A declaration that does not parse yields only its compile
// error. Never fails; internal failures are the caller's to catch.
TokenStream derive_error(TokenSlice input, Context& cx);

}  // namespace marrowkit::derive
