#pragma once

#include "derive/ast.h"
#include "syntax/error.h"

namespace marrowkit::derive {

// Checks where the helper attributes stand and how they combine; the first
// violation is the error.
syntax::Status validate(const Input& input);

}  // namespace marrowkit::derive
