#include "derive/expand.h"

#include "derive/fallback.h"
#include "derive/valid.h"

namespace marrowkit::derive {

TokenStream derive(const syntax::DeriveInput& node, Context& cx) {
  syntax::Result<TokenStream> result = try_expand(node, cx);
  if (result) return marrowkit::move(result).value();
  return fallback_expand(node, result.error(), cx);
}

syntax::Result<TokenStream> try_expand(const syntax::DeriveInput& node, Context& cx) {
  Input input;
  MK_TRY(input_from_syn(node, cx, input));
  MK_TRY(validate(input));
  if (input.is_enum) return impl_enum(input.enumeration, cx);
  return impl_struct(input.structure, cx);
}

Token call_site_ident(const Token& ident, Context& cx) {
  Token copy = ident;
  copy.span = cx.spans.at_call_site(ident.span);
  return copy;
}

void append_private(TokenStream& out) { out.push_ident("__private21", SpanId::call_site()); }

}  // namespace marrowkit::derive
