/*
 * Builds the model of a parsed declaration. The entry point picks struct or enum, and the builders
 * descend from the container through variants to fields, each filling an object its caller has
 * already placed and returning at the first error. A container's attributes are read before its
 * contents, and shorthand in a display format is expanded last, because it needs the finished
 * field list. The model keeps pointers into the syntax tree, so the tree must outlive it.
 */
#include "derive/ast.h"

#include "derive/fmt.h"
#include "derive/generics.h"
#include "derive/messages.h"

namespace marrowkit::derive {
namespace {
namespace ast_build {

// Each builder fills the model it is given, which is empty.
syntax::Status field_from_syn(uint32_t position, const syntax::Field& node, const ParamsInScope& scope,
                              Context& cx, Field& field) {
  MK_TRY(collect_attrs(node.attrs, cx, field.attrs));
  field.node = &node;
  // A tuple field has no name token to take a span from, so it is known by its index at the call
  // site: in `(A, B)`, `B` becomes member 1.
  field.member = node.ident != nullptr ? MemberUnraw::named(IdentUnraw(*node.ident))
                                       : MemberUnraw::unnamed(position, SpanId::call_site());
  field.ty = &node.ty;
  field.contains_generic = scope.intersects(node.ty);
  return syntax::Status::success();
}

syntax::Status multiple_from_syn(const syntax::Fields& nodes, const ParamsInScope& scope, Context& cx,
                                 Vec<Field>& fields) {
  fields.reserve(nodes.fields.size());
  uint32_t position = 0;
  // The reference from `emplace_back` is used only until the call returns, so no pointer to an
  // element is held while the list grows. On failure the list keeps its half-filled last field,
  // and the whole model is to be dropped.
  for (const syntax::Field& node : nodes.fields) {
    MK_TRY(field_from_syn(position++, node, scope, cx, fields.emplace_back()));
  }
  return syntax::Status::success();
}

syntax::Status struct_from_syn(const syntax::DeriveInput& node, Context& cx, Struct& input) {
  MK_TRY(collect_attrs(node.attrs, cx, input.attrs));
  const ParamsInScope scope(node.generics);
  MK_TRY(multiple_from_syn(node.fields, scope, cx, input.fields));
  if (input.attrs.display) {
    MK_TRY(expand_shorthand(*input.attrs.display, input.fields, container_kind_of_struct(node.fields), cx));
  }
  input.ident = *node.ident;
  input.generics = &node.generics;
  return syntax::Status::success();
}

// A variant with no display form of its own takes all three of the enum's.
void inherit_display(Attrs& variant, const Attrs& container) {
  // All or nothing: a variant marked `transparent` under an enum that has a format string keeps
  // only its own mark and takes neither the string nor `fmt`. Source, backtrace and from marks are
  // not inherited.
  if (variant.display || variant.transparent || variant.fmt) return;
  // The enum's display has not been through the format rewrite: what it
  // holds is what was written.
  if (container.display) variant.display.emplace().copy_written(*container.display);
  variant.transparent = container.transparent;
  variant.fmt = container.fmt;
}

syntax::Status variant_from_syn(const syntax::Variant& node, const Attrs& container,
                                const ParamsInScope& scope, Context& cx, Variant& variant) {
  variant.node = &node;
  MK_TRY(collect_attrs(node.attrs, cx, variant.attrs));
  variant.ident = *node.ident;
  MK_TRY(multiple_from_syn(node.fields, scope, cx, variant.fields));
  // Has to stand between collecting the variant's own attributes, which decide whether it
  // inherits, and the expansion below. An inherited format is thus expanded once per variant,
  // against that variant's fields and kind, on the variant's own copy.
  inherit_display(variant.attrs, container);
  if (variant.attrs.display) {
    MK_TRY(
        expand_shorthand(*variant.attrs.display, variant.fields, container_kind_of_variant(node.fields), cx));
  }
  return syntax::Status::success();
}

syntax::Status enum_from_syn(const syntax::DeriveInput& node, Context& cx, Enum& input) {
  // Comes before the variants, which read these attributes to inherit from. The enum's own display
  // is never expanded here, as it has no fields to expand against.
  MK_TRY(collect_attrs(node.attrs, cx, input.attrs));
  const ParamsInScope scope(node.generics);
  input.variants.reserve(node.variants.size());
  for (const syntax::Variant& variant_node : node.variants) {
    MK_TRY(variant_from_syn(variant_node, input.attrs, scope, cx, input.variants.emplace_back()));
  }
  input.ident = *node.ident;
  input.generics = &node.generics;
  return syntax::Status::success();
}

}  // namespace ast_build
}  // namespace

Str display_text(ContainerKind kind) {
  switch (kind) {
    case ContainerKind::NamedStruct:
      return "struct";
    case ContainerKind::TupleStruct:
      return "tuple struct";
    case ContainerKind::UnitStruct:
      return "unit struct";
    case ContainerKind::NamedVariant:
      return "struct variant";
    case ContainerKind::TupleVariant:
      return "tuple variant";
    case ContainerKind::UnitVariant:
      return "unit variant";
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return "struct";
}

ContainerKind container_kind_of_struct(const syntax::Fields& fields) {
  switch (fields.kind) {
    case syntax::FieldsKind::Named:
      return ContainerKind::NamedStruct;
    case syntax::FieldsKind::Unnamed:
      return ContainerKind::TupleStruct;
    case syntax::FieldsKind::Unit:
      return ContainerKind::UnitStruct;
  }
  return ContainerKind::UnitStruct;
}

ContainerKind container_kind_of_variant(const syntax::Fields& fields) {
  switch (fields.kind) {
    case syntax::FieldsKind::Named:
      return ContainerKind::NamedVariant;
    case syntax::FieldsKind::Unnamed:
      return ContainerKind::TupleVariant;
    case syntax::FieldsKind::Unit:
      return ContainerKind::UnitVariant;
  }
  return ContainerKind::UnitVariant;
}

// Only the member that `is_enum` selects is filled. A union leaves the switch without touching
// `input` and fails with an error that covers the whole declaration.
syntax::Status input_from_syn(const syntax::DeriveInput& node, Context& cx, Input& input) {
  switch (node.kind) {
    case syntax::DataKind::Struct:
      input.is_enum = false;
      return ast_build::struct_from_syn(node, cx, input.structure);
    case syntax::DataKind::Enum:
      input.is_enum = true;
      return ast_build::enum_from_syn(node, cx, input.enumeration);
    case syntax::DataKind::Union:
      break;
  }
  return error_spanning(node.tokens, Message::UnionNotSupported);
}

}  // namespace marrowkit::derive
