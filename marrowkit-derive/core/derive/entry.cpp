/*
 * Parses the declaration into a local node and hands it to `derive`; a parse failure returns only
 * the compile error, without fallback implementations.
 */
#include "derive/entry.h"

#include "derive/expand.h"
#include "syntax/parse.h"

namespace marrowkit::derive {

TokenStream derive_error(TokenSlice input, Context& cx) {
  syntax::DeriveInput node;
  const syntax::Status parsed = syntax::parse_derive_input_into(input, SpanId::call_site(), node);
  if (!parsed) {
    TokenStream out;
    syntax::append_compile_error(out, parsed.error(), cx.text);
    return out;
  }
  return derive(node, cx);
}

}  // namespace marrowkit::derive
