#pragma once

#include "syntax/error.h"
#include "syntax/nodes.h"
#include "token/context.h"

namespace marrowkit::derive {

// The compile error, then empty implementations of the error trait and of
// Display for the declared type, so that it implements both anyway.
TokenStream fallback_expand(const syntax::DeriveInput& node, const syntax::Error& error, Context& cx);

}  // namespace marrowkit::derive
