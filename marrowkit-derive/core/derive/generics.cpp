/*
 * Decides whether a type mentions one of a declaration's type parameters, and gathers the
 * where-clause predicates of a generated impl. ParamsInScope answers the first question by walking
 * the type's paths. InferredBounds collects predicates: its insert overloads end in the one that
 * takes two token streams, which drops repeats by comparing token text. augment_where_clause then
 * prints the declared predicates followed by the collected ones, so it belongs after the last
 * insert.
 */
#include "derive/generics.h"

#include "quote/quote.h"
#include "token/text_form.h"

namespace marrowkit::derive {
namespace {
namespace generics_detail {

// Visits every path type reachable through invisible groups, qualified selves
// and angle-bracketed type arguments; other kinds of type hide what they contain.
void crawl(const SortedSet<Str>& names, const syntax::Type& written, bool& found) {
  const syntax::Type& ty = written.ungrouped();
  if (ty.kind != syntax::TypeKind::Path) return;
  if (ty.qself) {
    // In `<T as Trait>::Out` the parameter can stand in the self type, so the first segment is not
    // compared with the names.
    crawl(names, *ty.qself->type, found);
  } else if (!ty.path.segments.empty()) {
    const syntax::PathSegment& first = ty.path.segments.front();
    // `T` and `T::Item` both count as a mention of `T`, while a first segment with arguments of
    // its own does not.
    if (first.arguments_kind == syntax::PathArgumentsKind::None && names.contains(first.ident->text)) {
      found = true;
    }
  }
  for (const syntax::PathSegment& segment : ty.path.segments) {
    if (segment.arguments_kind != syntax::PathArgumentsKind::AngleBracketed) continue;
    for (const syntax::GenericArgument& argument : segment.arguments) {
      // For `Vec<Option<T>>` the walk passes through both argument lists before it meets `T`.
      if (argument.kind == syntax::GenericArgumentKind::Type && argument.type)
        crawl(names, *argument.type, found);
    }
  }
}

bool declares_type_bounds(const syntax::Generics& generics) {
  // One where predicate of whatever kind is enough here, but inline bounds count on type
  // parameters alone.
  if (generics.where_clause && !generics.where_clause->predicates.empty()) return true;
  for (const syntax::GenericParam& param : generics.params) {
    if (param.kind == syntax::GenericParamKind::Type && !param.bounds.empty()) return true;
  }
  return false;
}

TokenStream tokens_of(const syntax::Type& ty) {
  TokenStream out;
  out.append(ty.tokens);
  return out;
}

}  // namespace generics_detail
}  // namespace

ParamsInScope::~ParamsInScope() = default;

ParamsInScope::ParamsInScope(const syntax::Generics& generics) {
  Vec<Str> names;
  for (const syntax::GenericParam& param : generics.params) {
    if (param.kind == syntax::GenericParamKind::Type) names.push_back(param.ident->text);
  }
  names_ = SortedSet<Str>(marrowkit::move(names));
}

bool ParamsInScope::intersects(const syntax::Type& ty) const {
  // crawl sets the flag and never clears it, so it has to start false.
  bool found = false;
  generics_detail::crawl(names_, ty, found);
  return found;
}

InferredBounds::~InferredBounds() = default;

void InferredBounds::insert(TokenStream type, TokenStream bound) {
  // Marked invisible groups keep apart two types that differ only in such grouping.
  String text = to_text(type, /*mark_invisible=*/true);
  size_t position = types_.size();
  if (const TypeAt* known = positions_.find(Str(text))) {
    position = known->position;
  } else {
    BoundedType& added = types_.emplace_back();
    added.type = marrowkit::move(type);
    added.text = marrowkit::move(text);
    // The key has to view the entry's text, because the local string has been moved from by now.
    positions_.insert(TypeAt{Str(added.text), position});
  }
  BoundedType& entry = types_[position];
  String bound_text = to_text(bound, /*mark_invisible=*/true);
  const Str known_texts = entry.bound_texts;
  size_t start = 0;
  for (const uint32_t end : entry.bound_ends) {
    // With bound texts `AB` and `C`, bound_texts is `ABC` and bound_ends is {2, 3}, so the slices
    // compared are [0, 2) and [2, 3). A match returns with the entry unchanged.
    if (known_texts.substr(start, end - start) == Str(bound_text)) return;
    start = end;
  }
  // Most types get one bound, which moves in.
  if (entry.bound_ends.empty()) {
    entry.bounds = marrowkit::move(bound);
    entry.bound_texts = marrowkit::move(bound_text);
  } else {
    // The `+` goes in only ahead of a second or later bound, so the list neither starts nor ends
    // with one.
    entry.bounds.push_punct('+', Spacing::Alone, SpanId::call_site());
    entry.bounds.append(bound);
    entry.bound_texts += bound_text;
  }
  // Recorded after the text was stored, so the size is where this bound's text ends.
  entry.bound_ends.push_back(static_cast<uint32_t>(entry.bound_texts.size()));
}

void InferredBounds::insert(const syntax::Type& type, TokenStream bound) {
  insert(generics_detail::tokens_of(type), marrowkit::move(bound));
}

void InferredBounds::insert(const syntax::Type& type, Trait trait) {
  insert(generics_detail::tokens_of(type), trait_tokens(trait));
}

void InferredBounds::insert_self(Trait trait) {
  TokenStream self_type;
  self_type.push_ident("Self", SpanId::call_site());
  insert(marrowkit::move(self_type), trait_tokens(trait));
}

TokenStream InferredBounds::repeated_bound_lints(const syntax::Generics& generics) const {
  // Which inferred bound repeats a declared one would take name resolution
  // to know (`fmt::Display` may be `::core::fmt::Display`), so where both
  // exist the impl allows the repetition rather than leave a bound out.
  if (types_.empty() || !generics_detail::declares_type_bounds(generics)) return {};
  return quote::quote(", clippy::trait_duplication_in_bounds , clippy::type_repetition_in_bounds");
}

TokenStream InferredBounds::augment_where_clause(const syntax::Generics& generics) const {
  TokenStream out;
  const Optional<syntax::WhereClause>& declared = generics.where_clause;
  const bool has_declared = declared && !declared->predicates.empty();
  // A bare `where` without predicates is dropped too when nothing was inferred.
  if (!has_declared && types_.empty()) return out;

  if (declared) {
    out.push(*declared->where_token);
  } else {
    out.push_ident("where", SpanId::call_site());
  }
  // The declared predicates with their own commas, a trailing one included.
  bool ends_with_comma = true;
  if (has_declared) {
    // Starts one token past `where`, which has already been pushed.
    out.append(TokenSlice(declared->where_token + 1, declared->tokens.end_ptr()));
    ends_with_comma = declared->trailing_comma;
  }
  for (const BoundedType& entry : types_) {
    // `where T: A` plus an inferred `U: B` needs the comma, while `where T: A,` brings its own.
    // Every inferred predicate clears the flag, so the next one is separated.
    if (!ends_with_comma) out.push_punct(',', Spacing::Alone, SpanId::call_site());
    ends_with_comma = false;
    out.append(entry.type);
    out.push_punct(':', Spacing::Alone, SpanId::call_site());
    out.append(entry.bounds);
  }

  return out;
}

}  // namespace marrowkit::derive
