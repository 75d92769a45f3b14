#include "derive/fallback.h"

#include "derive/expand.h"
#include "quote/quote.h"
#include "syntax/parse.h"

namespace marrowkit::derive {

TokenStream fallback_expand(const syntax::DeriveInput& node, const syntax::Error& error, Context& cx) {
  TokenStream out;
  syntax::append_compile_error(out, error, cx.text);

  const Token ty = call_site_ident(*node.ident, cx);
  TokenStream impl_generics;
  syntax::append_impl_generics(impl_generics, node.generics);
  TokenStream ty_generics;
  syntax::append_ty_generics(ty_generics, node.generics);
  TokenStream where_clause;
  syntax::append_where_clause(where_clause, node.generics);
  // The declared predicates, each with a comma, in one stream rather than a
  // list for the template to repeat.
  TokenStream predicates;
  if (node.generics.where_clause) {
    for (const syntax::WherePredicate& predicate : node.generics.where_clause->predicates) {
      predicates.append(predicate.tokens);
      predicates.push_punct(',', Spacing::Alone, SpanId::call_site());
    }
  }

  const quote::Builder q(out);
  // The error trait's Debug requirement as a higher-ranked predicate, so that a
  // type without Debug gets no second error beside the reported one.
  q.emit(
      "# [ allow ( unused_qualifications ) ] # [ automatically_derived ] "
      "impl #impl_generics ::marrowkit::__private21::Error for #ty #ty_generics "
      "where #predicates for < 'workaround > #ty #ty_generics : ::core::fmt::Debug , { }",
      impl_generics, ty, ty_generics, predicates);
  q.emit(
      "# [ allow ( unused_qualifications ) ] # [ automatically_derived ] "
      "impl #impl_generics ::core::fmt::Display for #ty #ty_generics #where_clause { "
      "fn fmt ( & self , __formatter : & mut ::core::fmt::Formatter ) -> ::core::fmt::Result { "
      "::core::unreachable ! ( ) } }",
      impl_generics, ty, ty_generics, where_clause);
  return out;
}

}  // namespace marrowkit::derive
