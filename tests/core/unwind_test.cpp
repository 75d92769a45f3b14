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

void throw_bad_alloc(void*) { throw std::bad_alloc(); }

void do_nothing(void*) {}

// What `catch_defects` makes of a body run below code built without
// exception support, as the crate builds all but the file that catches: a
// defect or another exception still reaches it, the unwinder passing that
// code on its unwind tables.
TEST(Unwinding, DefectsPassThroughCodeBuiltWithoutExceptionSupport) {
  struct Case {
    void (*body)(void*);
    bool completes;
    const char* failure;
  };
  const Case cases[] = {
      {&do_nothing, true, ""},
      {&misuse_a_template, false, "differ in length"},
      {&throw_bad_alloc, false, "bad_alloc"},
  };
  for (const Case& c : cases) {
    struct Passthrough {
      void (*body)(void*);
      static void run(void* self) {
        testing::call_without_exception_support(static_cast<Passthrough*>(self)->body, nullptr);
      }
    } passthrough{c.body};
    String failure;
    EXPECT_EQ(catch_defects(&Passthrough::run, &passthrough, failure), c.completes) << c.failure;
    EXPECT_NE(failure.find(c.failure), Str::npos) << failure;
  }
}

}  // namespace
}  // namespace marrowkit
