#include "syntax/nodes.h"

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

void Path::take(Path& other) { move_node_by_bytes(*this, other); }

}  // namespace marrowkit::syntax
