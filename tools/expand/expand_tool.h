#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/std_interop.h"
#include "token/token.h"

namespace marrowkit::expand_tool {

// The tokens of every item in `file` whose outer attributes derive `Error`
// or `marrowkit::Error`, at any depth (modules, function bodies), in source
// order and without their `#[derive(...)]` attributes, as the compiler hands
// an item to a derive.
Vec<TokenStream> find_derive_items(TokenSlice file);

// `code` formatted by rustfmt when it is on PATH and accepts it, else nothing.
std::optional<std::string> run_rustfmt(std::string_view code);

}  // namespace marrowkit::expand_tool
