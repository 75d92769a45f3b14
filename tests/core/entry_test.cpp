// The derive entry: what one call returns for a declaration that does not
// parse, for one that parses but breaks a rule (the compile error and the
// fallback implementations), and for one without any attribute.

#include "derive/entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expand_support.h"

namespace marrowkit::derive {
namespace {

using testing::item_texts;
using testing::lex_source;
using testing::Lexed;
using testing::normalized;
using testing::where;

// Span ids in `out` are looked up in the span table of the context behind `lexed`, so the two
// travel together: a token from `out` can be located only while its own `lexed` is at hand.
struct Derived {
  Lexed lexed;
  TokenStream out;
};

// The lexed source is placed in the result before the derive runs, so spans made during the call
// are recorded in the very context that is returned with the tokens.
Derived derive_source(std::string_view source) {
  Derived d{lex_source(source), TokenStream()};
  d.out = derive_error(d.lexed.slice(), d.lexed.context());
  return d;
}

// Expected strings pass through the same normalization as the single-string checks, so they can be
// written as ordinary Rust: `::core::compile_error!` is compared in the spaced form `:: core ::
// compile_error !`.
std::vector<std::string> normalized_all(std::initializer_list<const char*> items) {
  std::vector<std::string> out;
  for (const char* item : items) out.push_back(normalized(item));
  return out;
}

const char* const UNION_ERROR = "::core::compile_error! { \"union as errors are not supported\" }";

TEST(DeriveEntry, UnionIsTheUnionErrorAndTheFallbackImplementations) {
  Derived d = derive_source("union U { a: u8 }");
  EXPECT_EQ(item_texts(d.out),
            normalized_all({UNION_ERROR,
                            "#[allow(unused_qualifications)] #[automatically_derived] "
                            "impl ::marrowkit::__private21::Error for U where for<'workaround> U : "
                            "::core::fmt::Debug, { }",
                            "#[allow(unused_qualifications)] #[automatically_derived] "
                            "impl ::core::fmt::Display for U { fn fmt(&self, __formatter: &mut "
                            "::core::fmt::Formatter) -> ::core::fmt::Result { ::core::unreachable!() } }"}));

  // The error spans the whole union, from `union` to its closing brace.
  const Context& cx = d.lexed.context();
  const Vec<Token>& out = d.out.entries();
  ASSERT_GE(out.size(), 9u);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(where(cx, out[i].span), where(d.lexed, "union")) << out[i].text;
  EXPECT_EQ(where(cx, out[7].span), where(d.lexed, "{"));  // the brace group
  EXPECT_EQ(where(cx, out[8].span), where(d.lexed, "{"));  // the message
  // The type's name keeps its location, with the call site's resolution.
  const Token* name = testing::find_token(d.out, "U");
  EXPECT_EQ(where(cx, name->span), where(d.lexed, "U"));
  EXPECT_EQ(cx.spans.entry(name->span).origin, SpanOrigin::ResolvedAt);
}

// Exactly three items means the empty `error`, the odd `source(x)` and the doubled `from` add no
// error of their own. The error now starts at `#`, since attributes count as part of the
// declaration it spans.
TEST(DeriveEntry, UnionHelperAttributesAreNeverRead) {
  Derived d = derive_source("#[error] #[source(x)] union U<T: Copy> { #[from] #[from] a: T }");
  const std::vector<std::string> items = item_texts(d.out);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], normalized(UNION_ERROR));
  EXPECT_EQ(where(d.lexed.context(), d.out.entries()[0].span), where(d.lexed, "#"));
}

// The fallback Error implementation adds a Debug bound on the type after the user's own
// predicates. Parameter defaults are dropped because Rust does not allow them on an impl: `T: 'a =
// u8` becomes `T: 'a` in the generics and plain `T` in the type's arguments.
TEST(DeriveEntry, FallbackKeepsTheGenericsAndWhereClause) {
  struct Case {
    const char* source;
    const char* error_impl;
    const char* display_header;  // the Display implementation up to its body
  };
  const Case cases[] = {
      {"struct S<T: Clone> where T: Copy { #[source] #[source] a: T }",
       "impl <T: Clone> ::marrowkit::__private21::Error for S<T> where T: Copy, "
       "for<'workaround> S<T> : ::core::fmt::Debug, { }",
       "impl <T: Clone> ::core::fmt::Display for S<T> where T: Copy"},
      // The user's trailing comma stays in the Display clause; the error
      // implementation writes its own separators.
      {"struct S<'a, T: 'a = u8>(#[from] #[from] &'a T) where T: Copy, Vec<T>: Clone,;",
       "impl <'a, T: 'a> ::marrowkit::__private21::Error for S<'a, T> where T: Copy, Vec<T>: Clone, "
       "for<'workaround> S<'a, T> : ::core::fmt::Debug, { }",
       "impl <'a, T: 'a> ::core::fmt::Display for S<'a, T> where T: Copy, Vec<T>: Clone,"},
      // A where clause without predicates is none.
      {"enum E<T> where { #[error(\"a\")] A(T), B }",
       "impl <T> ::marrowkit::__private21::Error for E<T> where for<'workaround> E<T> : ::core::fmt::Debug, "
       "{ }",
       "impl <T> ::core::fmt::Display for E<T>"},
  };
  for (const Case& c : cases) {
    Derived d = derive_source(c.source);
    const std::vector<std::string> items = item_texts(d.out);
    // A wrong count ends the test here, before the fixed indexes below could run past the end.
    ASSERT_EQ(items.size(), 3u) << c.source;
    // Only the start is compared, because the message differs by case.
    EXPECT_EQ(items[0].rfind(":: core :: compile_error ! {", 0), 0u) << c.source;
    EXPECT_EQ(items[1], normalized(std::string("#[allow(unused_qualifications)] #[automatically_derived] ") +
                                   c.error_impl))
        << c.source;
    // Index 2 is the Display implementation, in the same order as `items`; its body is left out of
    // this comparison.
    EXPECT_EQ(testing::item_headers(d.out)[2],
              normalized(std::string("#[allow(unused_qualifications)] #[automatically_derived] ") +
                         c.display_header))
        << c.source;
  }
}

TEST(DeriveEntry, UnparsableInputIsOnlyTheParseError) {
  struct Case {
    const char* source;
    const char* message;
    const char* at;
  };
  const Case cases[] = {
      {"struct S { a: u8 } garbage", "unexpected token", "garbage"},
      {"#[error(\"x\")] struct S { #[source] a: E } ;", "unexpected token", ";"},
      {"fn f() {}", "expected one of: `struct`, `enum`, `union`", "fn"},
  };
  for (const Case& c : cases) {
    Derived d = derive_source(c.source);
    EXPECT_EQ(testing::text_of(d.out), ":: core :: compile_error ! { \"" + std::string(c.message) + "\" }")
        << c.source;
    for (const Token& t : d.out.entries()) {
      EXPECT_EQ(where(d.lexed.context(), t.span), where(d.lexed, c.at)) << c.source << ": " << t.text;
      // `::core` resolves where the derive was called: in an edition-2015
      // crate it would otherwise name a module of the user's crate root.
      EXPECT_TRUE(d.lexed.context().spans.resolution(t.span).is_call_site()) << c.source << ": " << t.text;
    }
  }
}

// With no rule broken there is no fallback: the Error implementation carries no Debug bound, and
// no Display is written.
TEST(DeriveEntry, DeclarationsWithoutAttributesGetOnlyTheErrorTrait) {
  const std::string prefix = "#[allow(unused_qualifications)] #[automatically_derived] ";
  for (const char* source : {"struct S { a: u8 }", "struct S;", "struct S(u8);"}) {
    const std::vector<std::string> expected{
        normalized(prefix + "impl ::marrowkit::__private21::Error for S { }")};
    // The temporary result lives until the end of this full expression, so its context outlasts
    // the call that reads the tokens.
    EXPECT_EQ(item_texts(derive_source(source).out), expected) << source;
  }
  const std::vector<std::string> expected{
      normalized(prefix + "impl ::marrowkit::__private21::Error for E { }")};
  // No variant here has an `error` attribute, which is accepted; the enum in the fallback cases
  // puts one on `A` but not on `B`.
  EXPECT_EQ(item_texts(derive_source("enum E { A, B(u8), C { c: u8 } }").out), expected);

  // An enum without variants has every variant transparent, so it displays,
  // by matching on the uninhabited value.
  EXPECT_EQ(item_texts(derive_source("enum E {}").out),
            normalized_all({"#[allow(unused_qualifications)] #[automatically_derived] "
                            "impl ::marrowkit::__private21::Error for E { }",
                            "#[allow(unused_qualifications)] #[automatically_derived] "
                            "impl ::core::fmt::Display for E { fn fmt(&self, __formatter: &mut "
                            "::core::fmt::Formatter) -> ::core::fmt::Result { "
                            "#[allow(unused_variables, deprecated, clippy::used_underscore_binding)] "
                            "match *self { } } }"}));
}

}  // namespace
}  // namespace marrowkit::derive
