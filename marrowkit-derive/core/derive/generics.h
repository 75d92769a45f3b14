#pragma once

#include <cstddef>
#include <cstdint>
#include "base/compiler.h"
#include "base/str.h"
#include "base/string.h"
#include "base/vec.h"

#include "base/sorted_set.h"
#include "derive/attr.h"
#include "syntax/nodes.h"

namespace marrowkit::derive {

// The names of the declaration's type parameters, and whether a type mentions one.
class ParamsInScope {
 public:
  explicit ParamsInScope(const syntax::Generics& generics);
  // Out of line, as InferredBounds' is: the units that only use the type
  // then do not compile its containers' destructors.
  ~ParamsInScope();
  bool intersects(const syntax::Type& ty) const;

 private:
  SortedSet<Str> names_;
};

// Where-clause predicates a generated impl adds, keyed by the token text of
// the bounded type and of each bound, in order of first insertion.
class InferredBounds {
 public:
  InferredBounds() = default;
  // The index views the bounded types' own texts: a move keeps them where
  // they are, a copy would view the original's.
  InferredBounds(const InferredBounds&) = delete;
  InferredBounds& operator=(const InferredBounds&) = delete;
  InferredBounds(InferredBounds&&) = default;
  InferredBounds& operator=(InferredBounds&&) = default;
  ~InferredBounds();

  void insert(TokenStream type, TokenStream bound);
  void insert(const syntax::Type& type, TokenStream bound);
  void insert(const syntax::Type& type, Trait trait);
  // `Self` (call-site span) with the trait.
  void insert_self(Trait trait);
  bool empty() const { return types_.empty(); }

  // The declaration's where clause followed by one predicate per bounded
  // type; nothing when the result has no predicate.
  TokenStream augment_where_clause(const syntax::Generics& generics) const;
  // `, clippy::trait_duplication_in_bounds , clippy::type_repetition_in_bounds`
  // for the `allow` of an impl whose inferred predicates may repeat bounds
  // that the declaration states; nothing otherwise.
  TokenStream repeated_bound_lints(const syntax::Generics& generics) const;

 private:
  // One bounded type with its text and its bounds. A type has a few bounds
  // at most, so their texts are compared in turn; the bounds are kept joined
  // by `+`, and their texts one after another, each ending where
  // `bound_ends` says. It moves by its bytes as the list grows, since no
  // part points into it.
  struct BoundedType {
    using MovesByBytes = void;
    TokenStream type;
    String text;
    TokenStream bounds;
    String bound_texts;
    Vec<uint32_t> bound_ends;
  };
  // Where a type's entry is, found by the type's text. The text views the
  // entry's own, whose characters stay in place as the entries move, so that
  // the index is plain data without special members of its own.
  struct TypeAt {
    Str text;
    size_t position = 0;
    MARROWKIT_ALWAYS_INLINE friend bool operator<(const TypeAt& a, const TypeAt& b) {
      return a.text < b.text;
    }
    MARROWKIT_ALWAYS_INLINE friend bool operator<(const TypeAt& a, Str b) { return a.text < b; }
    MARROWKIT_ALWAYS_INLINE friend bool operator<(Str a, const TypeAt& b) { return a < b.text; }
  };
  Vec<BoundedType> types_;  // in order of first insertion
  SortedSet<TypeAt> positions_;
};

}  // namespace marrowkit::derive
