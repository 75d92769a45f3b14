#pragma once

#include "base/optional.h"
#include "base/str.h"
#include "base/vec.h"

#include "base/sorted_set.h"
#include "derive/ast.h"
#include "derive/attr.h"
#include "derive/unraw.h"
#include "syntax/parse_stream.h"

namespace marrowkit::derive {

// The explicit `name = value` arguments of a display attribute (their names
// without a raw prefix), and its first positional argument.
struct FmtArguments {
  SortedSet<Str> explicit_names;
  Optional<TokenStream> first_positional;
};

// Never fails: consumes all of `input` and returns what it could learn.
FmtArguments explicit_named_args(syntax::ParseStream& input);
syntax::Result<FmtArguments> try_explicit_named_args(syntax::ParseStream& input);
syntax::Result<FmtArguments> fallback_explicit_named_args(syntax::ParseStream& input);
// The trees from `begin` to `end` of one stream, entering invisible groups
// that `end` lies inside.
TokenStream between(const syntax::ParseStream& begin, const syntax::ParseStream& end);

// Rewrites the field references in a display format string into generated
// locals, recording bindings and formatting traits.
syntax::Status expand_shorthand(Display& display, const Vec<Field>& fields, ContainerKind kind, Context& cx);

// The longest prefix of ASCII digits, removed from `rest`.
Str take_int(Str& rest);
// The identifier that `rest` begins with, by the compiler's Unicode rules,
// removed from `rest`; empty when it begins with none.
Str take_ident(Str& rest);

}  // namespace marrowkit::derive
