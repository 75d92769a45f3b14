#pragma once

#include "base/vec.h"

#include "derive/ast.h"

namespace marrowkit::derive {

// Field roles of one struct or variant field list; each returns the first
// field that qualifies, or null.
const Field* from_field(const Vec<Field>& fields);
const Field* source_field(const Vec<Field>& fields);
const Field* backtrace_field(const Vec<Field>& fields);
const Field* distinct_backtrace_field(const Vec<Field>& fields);

// A path type whose last segment is `Backtrace` without generic arguments,
// perhaps inside a macro's invisible groups.
bool is_backtrace(const syntax::Type& ty);
SpanId source_span(const Field& field);

// Why a field is the source, which the compiler names when it is no error.
enum class SourceRole : uint8_t { Named, SourceAttr, FromAttr, Transparent };
// The role of a source field of a struct or variant that is not transparent:
// its `#[source]` mark, else its `#[from]` mark, else its name (the same
// precedence as `source_span`).
SourceRole source_role(const Field& field);

bool has_source(const Enum& input);
bool has_backtrace(const Enum& input);
bool has_display(const Enum& input);

}  // namespace marrowkit::derive
