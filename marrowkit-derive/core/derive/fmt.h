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

// Never fails: consumes all of `input` and puts what it could learn into
// empty `args` (derive/values.h has the form that returns them).
void explicit_named_args(syntax::ParseStream& input, FmtArguments& args);
// The two ways of reading the arguments, each false where it cannot; into
// empty `args`.
bool try_explicit_named_args(syntax::ParseStream& input, FmtArguments& args);
bool fallback_explicit_named_args(syntax::ParseStream& input, FmtArguments& args);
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
