#include <gtest/gtest.h>

#include "base/defect.h"
#include "base/std_interop.h"
#include "quote/quote.h"
#include "unwind_passthrough.h"

namespace marrowkit {
namespace {

Vec<TokenStream> idents(size_t count) {
  Vec<TokenStream> out;
  for (size_t i = 0; i < count; ++i) out.emplace_back().push_ident("a", SpanId::call_site());
  return out;
}

void misuse_a_template(void*) {
  const Vec<TokenStream> two = idents(2);
  const Vec<TokenStream> three = idents(3);
  (void)quote::quote("#( #a #b ),*", two, three);
}

// A defect raised below code built without exception support still reaches
// the bridge's catch: the unwinder passes that code on its unwind tables.
TEST(Unwinding, DefectsPassThroughCodeBuiltWithoutExceptionSupport) {
  try {
    testing::call_without_exception_support(&misuse_a_template, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const Defect& defect) {
    EXPECT_NE(defect.what.find("differ in length"), Str::npos) << defect.what;
  }
}

}  // namespace
}  // namespace marrowkit
