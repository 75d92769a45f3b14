#include "derive/entry.h"

#include "derive/expand.h"
#include "syntax/parse.h"

namespace marrowkit::derive {

TokenStream derive_error(TokenSlice input, Context& cx) {
  syntax::Result<syntax::DeriveInput> node = syntax::parse_derive_input(input, SpanId::call_site());
  if (!node) {
    TokenStream out;
    syntax::append_compile_error(out, node.error(), cx);
    return out;
  }
  return derive(node.value(), cx);
}

}  // namespace marrowkit::derive
