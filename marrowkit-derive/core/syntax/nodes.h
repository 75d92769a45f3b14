#pragma once

#include "base/boxed.h"
#include "base/optional.h"
#include "base/str.h"
#include "base/vec.h"

#include "syntax/parse_stream.h"
#include "token/token.h"

namespace marrowkit::syntax {

// Syntax nodes point into the token buffer they were parsed from (which
// outlives them) and remember their tokens, so printing a node copies the
// user's tokens with the user's spans. Nothing in a node points into the node
// itself, so the lists of nodes grow by moving their bytes (MovesByBytes).

// Moves `from` into `to` by its bytes, as the lists of nodes do, and leaves an
// empty node behind: a member-wise move would compile a move of each of its
// parts. `to` holds nothing (its parts are empty, or already taken).
template <class Node>
inline void move_node_by_bytes(Node& to, Node& from) {
  MARROWKIT_MEMCPY(static_cast<void*>(&to), static_cast<const void*>(&from), sizeof(Node));
  ::new (static_cast<void*>(&from)) Node();
}

struct Type;

enum class GenericArgumentKind : uint8_t {
  Lifetime,    // 'a
  Type,        // T
  Const,       // 3, { N + 1 }, -1
  AssocType,   // Item = T   (also Item<'a> = T)
  AssocConst,  // N = 3
  Constraint,  // Item: Bound
};

struct GenericArgument {
  using MovesByBytes = void;
  GenericArgumentKind kind = GenericArgumentKind::Type;
  TokenSlice tokens;
  Boxed<Type> type;             // Type, and the right side of AssocType
  Optional<Lifetime> lifetime;  // Lifetime
};

enum class PathArgumentsKind : uint8_t { None, AngleBracketed, Parenthesized };

struct PathSegment {
  using MovesByBytes = void;
  const Token* ident = nullptr;
  PathArgumentsKind arguments_kind = PathArgumentsKind::None;
  // AngleBracketed: the arguments in order (empty for `<>`).
  Vec<GenericArgument> arguments;
  // Parenthesized (`Fn(A, B) -> C`): the inputs and the optional output.
  Vec<Type> inputs;
  Boxed<Type> output;
  TokenSlice tokens;
};

struct Path {
  bool leading_colon = false;
  Vec<PathSegment> segments;
  TokenSlice tokens;

  // Exactly one plain segment spelled `word`, no leading `::`, no arguments.
  bool is_ident(Str word) const;
  // Moves `other` into this path, which must be empty, and leaves `other`
  // empty: by bytes, as the nodes move.
  void take(Path& other);
};

// `<Q as Trait>::rest`: `type` is Q; `position` counts the path segments
// that belong to `as Trait` (0 for `<Q>::rest`).
struct QSelf {
  Boxed<Type> type;
  size_t position = 0;
};

enum class TraitBoundModifier : uint8_t { None, Maybe /* ?Sized */ };

// A bound in `T: ...`, `dyn ...` or `impl ...`: a trait or a lifetime.
struct TypeParamBound {
  using MovesByBytes = void;
  bool is_lifetime = false;
  Optional<Lifetime> lifetime;
  TraitBoundModifier modifier = TraitBoundModifier::None;
  TokenSlice lifetimes;  // the `for<'a>` part, if any
  Path path;             // trait bounds, parenthesized `(Trait)` included
  TokenSlice tokens;
};

enum class TypeKind : uint8_t {
  Path,         // T, a::B<C>, <T as Tr>::X
  Reference,    // &'a mut T
  Ptr,          // *const T, *mut T
  Slice,        // [T]
  Array,        // [T; N]
  Tuple,        // (), (A,), (A, B)
  BareFn,       // for<'a> unsafe extern "C" fn(A) -> B
  TraitObject,  // dyn A + 'a, and the bare-trait form in a bound position
  ImplTrait,    // impl A + B
  Never,        // !
  Infer,        // _
  Macro,        // m!(...)
  Paren,        // (T)
  Group,        // an invisible group around a type
};

// The nodes that the core destroys whole have their destructor defined in
// nodes.cpp: otherwise each translation unit of the core that holds one
// instantiates it for all the containers inside. Only a node's Result, which
// tests alone make, moves one: its move is in syntax/values.h.
struct Type {
  using MovesByBytes = void;
  Type() = default;
  inline Type(Type&& other) noexcept;
  Type& operator=(Type&&) noexcept = default;
  ~Type();

  // The type inside the invisible groups that a macro substituted it in,
  // or this type when it is not grouped: what it is for every question asked
  // of its form. Printing takes `tokens`, which keep the groups.
  const Type& ungrouped() const;

  TypeKind kind = TypeKind::Infer;
  TokenSlice tokens;
  // Path
  Optional<QSelf> qself;
  Path path;
  // Reference: `lifetime` (if written) and `is_mut`; Ptr: `is_mut` (else const)
  Optional<Lifetime> lifetime;
  bool is_mut = false;
  // Reference, Ptr, Slice, Array, Paren, Group: one element; Tuple: each
  // element; BareFn: the inputs' types
  Vec<Type> elems;
  // Array: the length expression; BareFn: the output type's tokens, if any
  TokenSlice extra;
  // TraitObject, ImplTrait
  Vec<TypeParamBound> bounds;
};

enum class AttrStyle : uint8_t { Outer, Inner };
enum class MetaKind : uint8_t { Path, List, NameValue };

// `# [ path ... ]` (or `#![...]`).
struct Attribute {
  using MovesByBytes = void;
  AttrStyle style = AttrStyle::Outer;
  const Token* pound = nullptr;
  const Token* bracket = nullptr;  // the `[ ... ]` group
  Path path;
  MetaKind meta = MetaKind::Path;
  const Token* list = nullptr;  // List: the delimited group after the path
  const Token* eq = nullptr;    // NameValue: the `=`
  TokenSlice value;             // NameValue: the tokens after `=`
  TokenSlice tokens;            // from `#` to `]`

  bool is(Str ident) const { return path.is_ident(ident); }
  // List: a stream over the tokens inside the list's delimiters.
  ParseStream list_contents() const { return ParseStream(TokenSlice::contents(list), list->close); }
};

enum class GenericParamKind : uint8_t { Lifetime, Type, Const };

struct GenericParam {
  using MovesByBytes = void;
  GenericParamKind kind = GenericParamKind::Type;
  Vec<Attribute> attrs;
  const Token* ident = nullptr;  // the name (for a lifetime, the identifier after `'`)
  Optional<Lifetime> lifetime;   // Lifetime params
  Vec<TypeParamBound> bounds;    // Type params: after `:` (a lifetime's bounds are in `tokens`)
  TokenSlice without_default;    // everything before ` = default`
  TokenSlice default_value;      // after `=`, or empty
  TokenSlice tokens;
};

struct WherePredicate {
  using MovesByBytes = void;
  TokenSlice tokens;
};

struct WhereClause {
  const Token* where_token = nullptr;
  Vec<WherePredicate> predicates;
  bool trailing_comma = false;
  TokenSlice tokens;  // from `where` to the last predicate or comma
};

struct Generics {
  const Token* lt = nullptr;  // `<`, null when there is no parameter list
  const Token* gt = nullptr;
  Vec<GenericParam> params;
  Optional<WhereClause> where_clause;

  bool has_type_params() const;
  bool has_lifetime_params() const;
};

enum class FieldsKind : uint8_t { Named, Unnamed, Unit };

struct Field {
  using MovesByBytes = void;
  Vec<Attribute> attrs;
  TokenSlice vis;
  const Token* ident = nullptr;  // null in a tuple field list
  Type ty;
  TokenSlice tokens;
};

struct Fields {
  FieldsKind kind = FieldsKind::Unit;
  const Token* group = nullptr;  // `{ }` or `( )`, null for Unit
  Vec<Field> fields;
};

struct Variant {
  using MovesByBytes = void;
  Vec<Attribute> attrs;
  TokenSlice vis;  // meaningless on a variant, but it may be written
  const Token* ident = nullptr;
  Fields fields;
  TokenSlice discriminant;  // after `=`, or empty
  TokenSlice tokens;        // attributes included
};

enum class DataKind : uint8_t { Struct, Enum, Union };

// One struct, enum or union declaration as a derive receives it.
struct DeriveInput {
  DeriveInput() = default;
  inline DeriveInput(DeriveInput&& other) noexcept;
  DeriveInput& operator=(DeriveInput&&) noexcept = default;
  ~DeriveInput();

  Vec<Attribute> attrs;
  TokenSlice vis;
  const Token* ident = nullptr;
  Generics generics;
  DataKind kind = DataKind::Struct;
  Fields fields;          // Struct, Union (Named)
  Vec<Variant> variants;  // Enum
  TokenSlice tokens;
};

// `a::b`, `a::<T>::f`, `<T as Tr>::f`: a path in expression position.
struct ExprPath {
  ExprPath() = default;
  inline ExprPath(ExprPath&& other) noexcept;
  ExprPath& operator=(ExprPath&&) noexcept = default;
  ~ExprPath();

  Optional<QSelf> qself;
  Path path;
  TokenSlice tokens;
};

}  // namespace marrowkit::syntax
