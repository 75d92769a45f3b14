#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "token/context.h"
#include "token/token.h"

namespace marrowkit::expand_tool {

struct ExpandOptions {
  // Format generated code with rustfmt when it is on PATH.
  bool use_rustfmt = true;
  // Show where each generated token's span points instead of the code.
  bool show_spans = false;
};

struct ExpandReport {
  std::string text;
  size_t declarations = 0;
  size_t rejected = 0;
};

// Expands every `#[derive(Error)]` of the lexed `file`, one section per
// declaration under a heading naming it. A rejected declaration shows its
// error as `path:line:col: error: message` and then whatever code the
// derive still emits. `path` is only used in those lines.
ExpandReport expand_file(std::string_view path, TokenSlice file, Context& cx, const ExpandOptions& options);

}  // namespace marrowkit::expand_tool
