// The three forms of a declaration's generics that an impl header needs.

#include "syntax/parse.h"

namespace marrowkit::syntax {

namespace {

// The user's comma after parameter `i`, or a new one where there is none.
void append_param_separator(TokenStream& out, const Generics& generics, size_t i) {
  // Parameter `i + 1` must exist, as its start is the limit below; the callers ensure this by
  // passing `i - 1` from the second parameter on.
  const Token* after = generics.params[i].tokens.end_ptr();
  if (after != nullptr && after < generics.params[i + 1].tokens.begin_ptr() && after->is_punct(',')) {
    out.push(*after);
  } else {
    out.push_punct(',', Spacing::Alone, SpanId::call_site());
  }
}

// An empty list `<>` counts as no generics, so the angle brackets are left out as well.
bool prints_generics(const Generics& generics) {
  return generics.lt != nullptr && generics.gt != nullptr && !generics.params.empty();
}

}  // namespace

void append_impl_generics(TokenStream& out, const Generics& generics) {
  if (!prints_generics(generics)) return;
  out.push(*generics.lt);
  for (size_t i = 0; i < generics.params.size(); ++i) {
    if (i != 0) append_param_separator(out, generics, i - 1);
    // Rust does not allow defaults in an impl header, so `<T: Clone = u8>` is printed as `<T:
    // Clone>`.
    out.append(generics.params[i].without_default);
  }
  out.push(*generics.gt);
}

// Keeps names only, as arguments for the type: `<'a, T: Clone, const N: usize>` becomes `<'a, T,
// N>`. A trailing comma is not carried over.
void append_ty_generics(TokenStream& out, const Generics& generics) {
  if (!prints_generics(generics)) return;
  out.push(*generics.lt);
  for (size_t i = 0; i < generics.params.size(); ++i) {
    if (i != 0) append_param_separator(out, generics, i - 1);
    const GenericParam& param = generics.params[i];
    if (param.kind == GenericParamKind::Lifetime && param.lifetime) {
      out.append(param.lifetime->tokens());
    } else if (param.ident != nullptr) {
      out.push(*param.ident);
    }
  }
  out.push(*generics.gt);
}

void append_where_clause(TokenStream& out, const Generics& generics) {
  // A bare `where` without predicates prints nothing.
  if (!generics.where_clause || generics.where_clause->predicates.empty()) return;
  out.append(generics.where_clause->tokens);
}

}  // namespace marrowkit::syntax
