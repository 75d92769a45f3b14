#include "syntax/nodes.h"

#include <cstring>
#include <new>

namespace marrowkit::syntax {

// The nodes that the derive moves whole move by their bytes, as the lists of
// nodes do (MovesByBytes), leaving an empty node behind: a member-wise move
// would compile a move of each of their parts.
#define MK_MOVE_NODE_BY_BYTES(Node)                                                        \
  Node::Node(Node&& other) noexcept {                                                      \
    std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(Node)); \
    new (&other) Node();                                                                   \
  }

MK_MOVE_NODE_BY_BYTES(Type)
Type::~Type() = default;

const Type& Type::ungrouped() const {
  // A loop: a look at the form takes no stack, however deep the groups.
  const Type* ty = this;
  while (ty->kind == TypeKind::Group && !ty->elems.empty()) ty = &ty->elems.front();
  return *ty;
}

MK_MOVE_NODE_BY_BYTES(DeriveInput)
DeriveInput::~DeriveInput() = default;

MK_MOVE_NODE_BY_BYTES(ExprPath)
ExprPath::~ExprPath() = default;

#undef MK_MOVE_NODE_BY_BYTES

void Path::take(Path& other) {
  std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(Path));
  new (&other) Path();
}

}  // namespace marrowkit::syntax
