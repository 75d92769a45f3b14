#pragma once

#include "base/str.h"
#include "base/vec.h"

#include "derive/attr.h"
#include "derive/unraw.h"
#include "syntax/nodes.h"
#include "token/context.h"

namespace marrowkit::derive {

enum class ContainerKind : uint8_t {
  NamedStruct,
  TupleStruct,
  UnitStruct,
  NamedVariant,
  TupleVariant,
  UnitVariant
};

Str display_text(ContainerKind kind);  // "struct", "tuple struct", ...
ContainerKind container_kind_of_struct(const syntax::Fields& fields);
ContainerKind container_kind_of_variant(const syntax::Fields& fields);

// Fields and variants move by their bytes as the lists of them grow (as
// syntax nodes do): their parts point only into the syntax tree and the
// heap, never into themselves.
struct Field {
  using MovesByBytes = void;
  const syntax::Field* node = nullptr;
  Attrs attrs;
  MemberUnraw member = MemberUnraw::unnamed(0, SpanId::call_site());
  const syntax::Type* ty = nullptr;
  bool contains_generic = false;
};

struct Variant {
  using MovesByBytes = void;
  const syntax::Variant* node = nullptr;
  Attrs attrs;
  Token ident;
  Vec<Field> fields;
};

struct Struct {
  Attrs attrs;
  Token ident;
  const syntax::Generics* generics = nullptr;
  Vec<Field> fields;
};

struct Enum {
  Attrs attrs;
  Token ident;
  const syntax::Generics* generics = nullptr;
  Vec<Variant> variants;
};

// The model of one declaration: a struct or an enum, the other one left
// empty (rather than a std::variant, whose machinery each translation unit of
// the core would compile). A union fails with "union as errors are not
// supported".
struct Input {
  bool is_enum = false;
  Struct structure;
  Enum enumeration;
};

// The model of `node`, into empty `input` (derive/values.h has the form
// that returns it).
syntax::Status input_from_syn(const syntax::DeriveInput& node, Context& cx, Input& input);

}  // namespace marrowkit::derive
