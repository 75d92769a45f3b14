/*
 * Gives the three node types their member-wise move constructors and destructors, compiled once in
 * this translation unit.
 */
#include "syntax/nodes.h"

namespace marrowkit::syntax {

Type::Type(Type&&) noexcept = default;
Type::~Type() = default;

DeriveInput::DeriveInput(DeriveInput&&) noexcept = default;
DeriveInput::~DeriveInput() = default;

ExprPath::ExprPath(ExprPath&&) noexcept = default;
ExprPath::~ExprPath() = default;

}  // namespace marrowkit::syntax
