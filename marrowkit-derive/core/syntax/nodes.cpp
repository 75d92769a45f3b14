#include "syntax/nodes.h"

#include <new>

#include "base/bytes.h"

namespace marrowkit::syntax {

Type::~Type() = default;

const Type& Type::ungrouped() const {
  // A loop: a look at the form takes no stack, however deep the groups.
  const Type* ty = this;
  while (ty->kind == TypeKind::Group && !ty->elems.empty()) ty = &ty->elems.front();
  return *ty;
}

DeriveInput::~DeriveInput() = default;

ExprPath::~ExprPath() = default;

void Path::take(Path& other) {
  MARROWKIT_MEMCPY(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(Path));
  new (&other) Path();
}

}  // namespace marrowkit::syntax
