#pragma once

#include <string>
#include <vector>

#include "token/token.h"

namespace marrowkit::expand_tool {

// One `::core::compile_error! { "..." }` of a derive's output.
struct CompileError {
  std::string message;
  SpanId start;
};

struct SplitOutput {
  std::vector<CompileError> errors;
  // Everything else, in order: the implementations.
  TokenStream code;
};

// Separates the compile errors at the top level of a derive's output from
// the code around them. A malformed invocation stays in `code`.
SplitOutput split_compile_errors(TokenSlice output);

}  // namespace marrowkit::expand_tool
