#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "derive/ast.h"
#include "derive/attr.h"
#include "derive/sorted_set.h"
#include "derive/unraw.h"
#include "syntax/parse_stream.h"

namespace marrowkit::derive {

// The explicit `name = value` arguments of a display attribute (their names
// without a raw prefix), and its first positional argument.
struct FmtArguments {
  SortedSet<std::string_view> explicit_names;
  std::optional<TokenStream> first_positional;
};

// Never fails: consumes all of `input` and returns what it could learn.
FmtArguments explicit_named_args(syntax::ParseStream& input);
syntax::Result<FmtArguments> try_explicit_named_args(syntax::ParseStream& input);
syntax::Result<FmtArguments> fallback_explicit_named_args(syntax::ParseStream& input);
// Whether the syntax layer parses full expressions.
bool is_syn_full();
// The trees from `begin` to `end` of one stream, entering invisible groups
// that `end` lies inside.
TokenStream between(const syntax::ParseStream& begin, const syntax::ParseStream& end);

// Rewrites the field references in a display format string into generated
// locals, recording bindings and formatting traits.
syntax::Status expand_shorthand(Display& display, const std::vector<Field>& fields, ContainerKind kind,
                                Context& cx);

// The longest prefix of ASCII digits, removed from `rest`.
std::string_view take_int(std::string_view& rest);
// The identifier that `rest` begins with, by the compiler's Unicode rules,
// removed from `rest`; empty when it begins with none.
std::string_view take_ident(std::string_view& rest);

}  // namespace marrowkit::derive
