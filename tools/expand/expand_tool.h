#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/std_interop.h"
#include "token/token.h"

namespace marrowkit::expand_tool {

// An item of a file that derives `Error`, as the compiler would hand it to
// the derive.
struct DeriveItem {
  // The item without its `#[derive(...)]` attributes, every
  // `#[cfg_attr(pred, attrs...)]` in it replaced by its attributes as if
  // `pred` held. A template keeps its tokens as written.
  TokenStream tokens;
  // The predicates so taken as true, as written, each once, in source order;
  // for the item's own attributes only those under which something other
  // than another derive stands.
  std::vector<std::string> assumed;
  // Whether the item has `$` metavariables: it is part of a macro's template
  // and is only known where the macro is called.
  bool is_template = false;
  // The `macro_rules!` macro whose body holds the item, if any.
  std::string macro_name;
};

// Every item in `file` whose outer attributes derive `Error`, at any depth
// (modules, function bodies, macro bodies), in source order. The derive is
// known as `Error`, `marrowkit::Error` or `::marrowkit::Error`, as a name
// the file imports it under (`use marrowkit::Error as ThisError;`, also in
// a `use` group), and through a name the file gives the crate (`use
// marrowkit as mk;`, `extern crate marrowkit as mk;`); an import anywhere in
// the file counts for all of it. A derive under `cfg_attr` counts.
std::vector<DeriveItem> find_derive_items(TokenSlice file);

// `code` formatted by rustfmt when it is on PATH and accepts it, else nothing.
std::optional<std::string> run_rustfmt(std::string_view code);

}  // namespace marrowkit::expand_tool
