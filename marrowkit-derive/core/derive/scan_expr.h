#pragma once

#include "syntax/parse_stream.h"

namespace marrowkit::derive {

// Skips one expression of a format argument list with the state tables,
// stopping in front of the `,` that ends it or at the end of input.
syntax::Status scan_expr(syntax::ParseStream& input);

}  // namespace marrowkit::derive
