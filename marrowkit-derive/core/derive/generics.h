#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "derive/attr.h"
#include "syntax/nodes.h"

namespace marrowkit::derive {

// The names of the declaration's type parameters, and whether a type mentions one.
class ParamsInScope {
 public:
  explicit ParamsInScope(const syntax::Generics& generics);
  bool intersects(const syntax::Type& ty) const;

 private:
  std::vector<std::string_view> names_;  // sorted, so that a lookup is not a scan
};

// Where-clause predicates a generated impl adds, keyed by the token text of
// the bounded type and of each bound, in order of first insertion.
class InferredBounds {
 public:
  void insert(TokenStream type, TokenStream bound);
  void insert(const syntax::Type& type, TokenStream bound);
  void insert(const syntax::Type& type, Trait trait);
  // `Self` (call-site span) with the trait.
  void insert_self(Trait trait);
  bool empty() const { return types_in_order_.empty(); }

  // The declaration's where clause followed by one predicate per bounded
  // type; nothing when the result has no predicate.
  TokenStream augment_where_clause(const syntax::Generics& generics) const;

 private:
  struct BoundEntry {
    std::set<std::string> seen_bounds;
    std::vector<TokenStream> bound_list;
  };
  std::vector<TokenStream> types_in_order_;
  std::map<std::string, BoundEntry> bounds_by_type_;
};

}  // namespace marrowkit::derive
