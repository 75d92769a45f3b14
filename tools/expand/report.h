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
  // The declarations expanded, and of them those the derive rejected.
  size_t declarations = 0;
  size_t rejected = 0;
  // The declarations in macro templates, listed but not expanded.
  size_t templates = 0;
};

// Expands every `#[derive(Error)]` of the lexed `file`, one section per
// declaration under a heading naming it. A rejected declaration shows its
// error as `path:line:col: error: message` and then whatever code the
// derive still emits. A declaration with attributes under `cfg_attr` is
// expanded with them, and a line under its heading names the predicates so
// taken as true; one in a macro's template is listed, not expanded. `path`
// is only used in the error lines.
ExpandReport expand_file(std::string_view path, TokenSlice file, Context& cx, const ExpandOptions& options);

}  // namespace marrowkit::expand_tool
