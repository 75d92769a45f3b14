#include "syntax/nodes.h"

namespace marrowkit::syntax {

Type::Type(Type&&) noexcept = default;
Type::~Type() = default;

const Type& Type::ungrouped() const {
  // A loop: a look at the form takes no stack, however deep the groups.
  const Type* ty = this;
  while (ty->kind == TypeKind::Group && !ty->elems.empty()) ty = &ty->elems.front();
  return *ty;
}

DeriveInput::DeriveInput(DeriveInput&&) noexcept = default;
DeriveInput::~DeriveInput() = default;

ExprPath::ExprPath(ExprPath&&) noexcept = default;
ExprPath::~ExprPath() = default;

}  // namespace marrowkit::syntax
