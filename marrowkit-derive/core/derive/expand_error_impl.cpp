#include "derive/expand.h"
#include "derive/generics.h"
#include "quote/quote.h"

namespace marrowkit::derive {

void append_error_impl(TokenStream& out, const ImplHeader& header, InferredBounds& error_bounds,
                       const TokenStream& source_method, const TokenStream& provide_method) {
  // The Self bounds follow whatever bounds the methods inserted, so a where
  // clause lists the source bound first.
  if (header.generics.has_type_params()) {
    error_bounds.insert_self(Trait::Debug);
    error_bounds.insert_self(Trait::Display);
  }
  quote::Builder(out).emit(
      "# [ allow ( unused_qualifications #bound_lints ) ] # [ automatically_derived ] "
      "impl #impl_generics ::marrowkit::__private21::Error for #ty #ty_generics #where_clause "
      "{ #source_method #provide_method }",
      error_bounds.repeated_bound_lints(header.generics), header.impl_generics, header.type_ident,
      header.ty_generics, error_bounds.augment_where_clause(header.generics), source_method, provide_method);
}

}  // namespace marrowkit::derive
