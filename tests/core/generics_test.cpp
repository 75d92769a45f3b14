/*
 * Checks two parts of the generics support: deciding whether a field's type mentions a type
 * parameter, and collecting inferred bounds into a where clause. Both start from a struct
 * declaration in source form, which model_of parses into a model with fields and generics. The
 * bound tests insert field types with traits or bound tokens into an InferredBounds, then compare
 * the text or the spans of what augment_where_clause returns. Order matters there, since types and
 * bounds come out in the order in which they were first inserted.
 */
#include "derive/generics.h"

#include <gtest/gtest.h>

#include <string>

#include "expand_support.h"

namespace marrowkit::derive {
namespace {

using testing::model_of;
using testing::normalized;
using testing::text_of;
using testing::where;

// The search follows paths and their generic arguments, including those of a qualified self type
// and its trait. It does not enter references, slices, arrays, tuples, pointers or function types,
// so `Vec<&T>` is false although `Vec<Option<T>>` is true. A parameter is recognised as a first
// path segment without arguments of its own: `T::Output` counts, `U::T` and `T<U>` do not.
TEST(ParamsInScopeTest, ContainsGeneric) {
  struct Case {
    const char* generics;
    const char* ty;
    bool expected;
  };
  // clang-format off
  const Case cases[] = {
      {"<T>", "T",                                true},
      {"<T>", "Option<T>",                        true},
      {"<T>", "Box<T>",                           true},
      {"<T>", "T::Output",                        true},
      {"<T>", "::T",                              true},
      {"<T>", "<T as Trait>::Output",             true},   // the qualified self
      {"<T>", "<u8 as Trait<T>>::Output",         true},   // the trait's arguments
      {"<T>", "Vec<Option<T>>",                   true},
      {"<T>", "std::collections::HashMap<u8, T>", true},
      {"<T>", "Wrapper<'a, 3, T>",                true},   // lifetime and const skipped
      {"<T>", "a::b<T>::c",                       true},   // arguments of any segment
      {"<T>", "&T",                               false},  // only path types are walked
      {"<T>", "[T; 4]",                           false},
      {"<T>", "[T]",                              false},
      {"<T>", "(T, u8)",                          false},
      {"<T>", "(T)",                              false},
      {"<T>", "*const T",                         false},
      {"<T>", "Box<dyn Trait<Item = T>>",         false},
      {"<T>", "Iterator<Item = T>",               false},  // bindings skipped
      {"<T>", "Box<dyn Fn(T) -> T>",              false},
      {"<T>", "Fn(T) -> T",                       false},  // parenthesized arguments skipped
      {"<T>", "fn(T)",                            false},
      {"<T>", "Vec<&T>",                          false},
      {"<T>", "T<U>",                             false},  // a first segment with arguments
      {"<T>", "U::T",                             false},  // only the first segment names a parameter
      {"<T>", "<u8 as Trait>::T",                 false},
      {"<T>", "Self",                             false},
      {"<T>", "U",                                false},
      {"<T, U>", "U",                             true},
      {"<'a, const N: usize>", "U",               false},
      {"<'a, const N: usize>", "N",               false},  // const parameters are not types
      {"<'T>", "Option<T>",                       false},
      {"<T: Clone = u8>", "T",                    true},
      // A type that a macro substituted is the type inside its groups.
      {"<T>", "$(T)",                             true},
      {"<T>", "Vec<$(T)>",                        true},
      {"<T>", "$($(Option<T>))",                  true},
      {"<T>", "$(&T)",                            false},
      {"<T>", "$(U)",                             false},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Builds a tuple struct with a single field, for example `struct S<T>(Option<T>);`. The answer
    // is stored on the field while the model is built, so the test has just to read it.
    const std::string source = std::string("struct S") + c.generics + "(" + c.ty + ");";
    testing::Model m = model_of(source);
    ASSERT_TRUE(m.input.has_value()) << source;
    ASSERT_EQ(m.as_struct().fields.size(), 1u) << source;
    EXPECT_EQ(m.as_struct().fields[0].contains_generic, c.expected) << source;
  }
}

// A struct whose fields give the types that the bound tests insert.
struct BoundsFixture {
  // Owns the parsed model. ty() and generics() return references into it, so the fixture has to
  // outlive them, and they dereference the input without a check, so the source has to parse.
  testing::Model m;
  explicit BoundsFixture(std::string_view source) : m(model_of(source)) {}
  const syntax::Type& ty(size_t i) { return *m.as_struct().fields.at(i).ty; }
  const syntax::Generics& generics() { return *m.as_struct().generics; }
  std::string augmented(const InferredBounds& bounds) {
    return text_of(bounds.augment_where_clause(generics()));
  }
};

// Without insertions the declared clause comes back unchanged. Of the four insertions the last
// repeats T: Debug and adds nothing, while T: Display joins the existing T predicate although U is
// inserted later.
TEST(InferredBoundsTest, MergesByTypeAndBoundInFirstInsertionOrder) {
  BoundsFixture f("struct S<T, U> where U: Clone { t: T, u: U }");
  InferredBounds bounds;
  EXPECT_EQ(f.augmented(bounds), normalized("where U: Clone"));
  bounds.insert(f.ty(0), Trait::Debug);
  bounds.insert(f.ty(0), Trait::Display);
  bounds.insert(f.ty(1), Trait::Debug);
  bounds.insert(f.ty(0), Trait::Debug);
  EXPECT_EQ(
      f.augmented(bounds),
      normalized("where U: Clone, T: ::core::fmt::Debug + ::core::fmt::Display, U: ::core::fmt::Debug"));

  // Swapping the two insertions swaps the output, so the order comes from the calls and not from
  // the order of the enumerators.
  InferredBounds reversed;
  reversed.insert(f.ty(0), Trait::Display);
  reversed.insert(f.ty(0), Trait::Debug);
  EXPECT_EQ(f.augmented(reversed),
            normalized("where U: Clone, T: ::core::fmt::Display + ::core::fmt::Debug"));
}

// Declared predicates stay in front, and an inserted bound gets a predicate of its own even if its
// type is already there: `T: Clone` is followed by `T: Debug`, not merged with it. A declared
// trailing comma is kept when nothing is inserted and serves as the separator otherwise, so no
// double comma arises. A bare `where` disappears unless there is a bound to follow it.
TEST(InferredBoundsTest, WhereClauseShape) {
  struct Case {
    const char* declaration;
    bool insert;  // T: Debug
    const char* expected;
  };
  // clang-format off
  const Case cases[] = {
      {"struct S<T>(T);",                          false, ""},
      {"struct S<T>(T) where T: Clone;",           false, "where T: Clone"},
      {"struct S<T>(T) where T: Clone,;",          false, "where T: Clone,"},
      {"struct S<T>(T);",                          true,  "where T: ::core::fmt::Debug"},
      {"struct S<T>(T) where T: Clone;",           true,  "where T: Clone, T: ::core::fmt::Debug"},
      {"struct S<T>(T) where T: Clone,;",          true,  "where T: Clone, T: ::core::fmt::Debug"},
      {"struct S<T>(T) where T: Clone, T: Copy;",  true,  "where T: Clone, T: Copy, T: ::core::fmt::Debug"},
      {"struct S<T>(T) where;",                    false, ""},
      {"struct S<T>(T) where;",                    true,  "where T: ::core::fmt::Debug"},
  };
  // clang-format on
  for (const Case& c : cases) {
    BoundsFixture f(c.declaration);
    ASSERT_TRUE(f.m.input.has_value()) << c.declaration;
    InferredBounds bounds;
    if (c.insert) bounds.insert(f.ty(0), Trait::Debug);
    EXPECT_EQ(f.augmented(bounds), normalized(c.expected)) << c.declaration;
  }
}

TEST(InferredBoundsTest, WhereKeywordIsTheDeclaredOneElseCallSite) {
  BoundsFixture declared("struct S<T>(T) where T: Clone;");
  InferredBounds bounds;
  bounds.insert(declared.ty(0), Trait::Debug);
  TokenStream out = bounds.augment_where_clause(declared.generics());
  ASSERT_FALSE(out.empty());
  // Entry 0 is the `where` keyword. It keeps the user's location when the declaration has one, and
  // the undeclared case below gets a call-site token.
  EXPECT_EQ(where(declared.m.cx(), out.entries()[0].span), where(declared.m.lexed, "where"));

  BoundsFixture undeclared("struct S<T>(T);");
  out = bounds.augment_where_clause(undeclared.generics());
  ASSERT_FALSE(out.empty());
  EXPECT_TRUE(out.entries()[0].is_ident("where"));
  EXPECT_TRUE(out.entries()[0].span.is_call_site());
}

// Types are compared as token sequences, so spacing is ignored and `Vec < T >` joins `Vec<T>`. The
// trailing comma in `Vec<T,>` is a token of its own and makes a separate predicate, although it
// means the same type.
TEST(InferredBoundsTest, TypesMeetByTokenTextAndKeepFirstTokens) {
  BoundsFixture f("struct S<T> { a: Vec<T>, b: Vec < T >, c: Vec<T,> }");
  InferredBounds bounds;
  bounds.insert(f.ty(0), Trait::Debug);
  bounds.insert(f.ty(1), Trait::Display);
  bounds.insert(f.ty(2), Trait::Debug);  // a different token sequence
  TokenStream out = bounds.augment_where_clause(f.generics());
  EXPECT_EQ(
      text_of(out),
      normalized("where Vec<T>: ::core::fmt::Debug + ::core::fmt::Display, Vec<T,> : ::core::fmt::Debug"));
  // The predicate's type is the first insertion's, with its spans.
  EXPECT_EQ(where(f.m.cx(), out.entries()[1].span), where(f.m.lexed, "Vec", 0));

  // An invisible group around a type makes it another type.
  TokenStream grouped;
  const size_t marker = grouped.open_group(Delimiter::None, SpanId::call_site());
  grouped.push_ident("T", SpanId::call_site());
  grouped.close_group(marker);
  TokenStream plain;
  plain.push_ident("T", SpanId::call_site());
  InferredBounds invisible;
  invisible.insert(std::move(grouped), trait_tokens(Trait::Debug));
  invisible.insert(std::move(plain), trait_tokens(Trait::Debug));
  // text_of leaves out invisible delimiters unless asked to mark them, so the two predicates look
  // alike here. Had the types been merged, a single `T` predicate would be left.
  EXPECT_EQ(text_of(invisible.augment_where_clause(f.generics())),
            normalized("where T: ::core::fmt::Debug, T: ::core::fmt::Debug"));
}

TEST(InferredBoundsTest, CompoundBoundsAndSelf) {
  BoundsFixture f("struct S<T>(T);");
  // Lexes the bound into the fixture's own source on each call, so equal bounds arrive as separate
  // tokens at different places and can match by text alone.
  const auto error_bound = [&](bool with_static) {
    return f.m.lexed.lex_more(with_static ? "::marrowkit::__private21::Error + 'static"
                                          : "::marrowkit::__private21::Error");
  };
  InferredBounds bounds;
  bounds.insert(f.ty(0), error_bound(false));
  // A copy of the type's tokens goes in through the overload that takes a stream. It has to meet
  // the same `T` entry as the overload that takes a Type.
  TokenStream inner;
  inner.append(f.ty(0).tokens);
  bounds.insert(std::move(inner), error_bound(true));
  bounds.insert(f.ty(0), error_bound(true));  // one bound, already there
  bounds.insert_self(Trait::Debug);
  bounds.insert_self(Trait::Display);
  bounds.insert_self(Trait::Debug);
  // A compound bound is compared as a whole: `Error` and `Error + 'static` are two bounds, so both
  // are printed and `Error` appears twice. The repeated `Error + 'static` and the second Debug on
  // `Self` are dropped, and `Self` comes last because it was inserted after `T`.
  EXPECT_EQ(
      f.augmented(bounds),
      normalized("where T: ::marrowkit::__private21::Error + ::marrowkit::__private21::Error + 'static, "
                 "Self: ::core::fmt::Debug + ::core::fmt::Display"));
}

}  // namespace
}  // namespace marrowkit::derive
