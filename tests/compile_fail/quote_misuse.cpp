// Templates whose holes do not match their arguments must not compile; CMake
// compiles this file once per MISUSE_ case and expects the template check to
// reject it, and once with none of them, which must compile.

#include "quote/quote.h"

namespace marrowkit::quote {

void misuse(TokenStream& out, const TokenStream& ty, const Vec<TokenStream>& fields) {
  const Builder q(out);
#if defined(MISUSE_MISSPELT_HOLE)
  q.emit("impl X for #ty #tyy { }", ty);
#elif defined(MISUSE_UNUSED_ARGUMENT)
  q.emit("impl X for #ty { }", ty, ty);
#elif defined(MISUSE_LIST_OUTSIDE_REPETITION)
  q.emit("struct #ty { #fields }", ty, fields);
#elif defined(MISUSE_COMPACT_SPELLING)
  q.emit("impl X for #ty {}", ty);
#else
  q.emit("struct #ty { #( #fields ),* }", ty, fields);
#endif
}

}  // namespace marrowkit::quote
