/*
 * Converts the parsed declaration, validates it and generates code, in that order; the first error
 * sends `derive` to the fallback.
 */
#include "derive/expand.h"

#include "derive/fallback.h"
#include "derive/valid.h"

namespace marrowkit::derive {

TokenStream derive(const syntax::DeriveInput& node, Context& cx) {
  TokenStream out;
  const syntax::Status status = try_expand(node, cx, out);
  if (status) return out;
  return fallback_expand(node, status.error(), cx);
}

syntax::Status try_expand(const syntax::DeriveInput& node, Context& cx, TokenStream& out) {
  Input input;
  MK_TRY(input_from_syn(node, cx, input));
  MK_TRY(validate(input));
  // Assigned only after the last step that can fail, so an error leaves `out` as the caller passed
  // it.
  out = input.is_enum ? impl_enum(input.enumeration, cx) : impl_struct(input.structure, cx);
  return syntax::Status::success();
}

Token call_site_ident(const Token& ident, Context& cx) {
  Token copy = ident;
  copy.span = cx.spans.at_call_site(ident.span);
  return copy;
}

void append_private(TokenStream& out) { out.push_ident("__private21", SpanId::call_site()); }

}  // namespace marrowkit::derive
