/*
 * Checks the small token builders that the derive's larger templates rely on: the pattern that
 * binds fields, the initializer body of a `From` conversion, and the recognition of `Option<T>`.
 * Declarations are written as Rust source, parsed by `model_of` or `syntax::parse_type`, handed to
 * one builder, and compared as space-separated token text. Separate tests compare spans, because
 * text equality can't show that a token points at the wrong place in the user's source. Most
 * checks are tables whose failure message prints the source of the row.
 */
#include <gtest/gtest.h>

#include "derive/expand.h"
#include "derive/prop.h"
#include "expand_support.h"

namespace marrowkit::testing {
namespace {

using derive::Field;

TEST(FieldsPat, BindsEveryFieldByItsLocalName) {
  struct Case {
    const char* source;
    const char* expected;
  };
  // `r#type` stays raw because `type` is a Rust keyword, while `r#source` is bound as plain
  // `source`. A unit struct gives `{ }` just like `S {}`, since Rust accepts a braced pattern for
  // both.
  const Case cases[] = {
      {"struct S { a: u8, r#type: u8, r#source: u8 }", "{ a , r#type , source }"},
      {"struct S(u8, u8, u8);", "( _0 , _1 , _2 )"},
      {"struct S(u8);", "( _0 )"},
      {"struct S;", "{ }"},
      {"struct S {}", "{ }"},
      {"enum E { V { x: u8 } }", "{ x }"},
  };
  for (const Case& c : cases) {
    Model m = model_of(c.source);
    // `model_of` has already recorded the failure, so skipping the row loses nothing and avoids
    // reading an empty optional.
    if (!m.input) continue;
    const Vec<Field>& fields = m.input->is_enum ? m.as_enum().variants.front().fields : m.as_struct().fields;
    EXPECT_EQ(text_of(derive::fields_pat(fields, m.cx())), c.expected) << c.source;
  }
}

TEST(FieldsPat, NamesKeepTheirSpans) {
  Model m = model_of("struct S { a: u8, r#type: u8 }");
  ASSERT_TRUE(m.input);
  TokenStream pat = derive::fields_pat(m.as_struct().fields, m.cx());
  const Vec<Token>& e = pat.entries();
  // Entries are flat: a group takes one entry and its contents follow it. `{ a , r#type }` is
  // therefore 0 the brace group, 1 `a`, 2 the comma and 3 `r#type`.
  ASSERT_EQ(e.size(), 4u);
  EXPECT_TRUE(e[0].span.is_call_site());
  EXPECT_EQ(where(m.cx(), e[1].span), where(m.lexed, "a"));
  EXPECT_EQ(e[3].text, "r#type");
  EXPECT_EQ(where(m.cx(), e[3].span), where(m.lexed, "r#type"));
}

TEST(FromInitializer, InitializesTheFromFieldAndTheBacktrace) {
  struct Case {
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      {"struct S(#[from] E, Backtrace);",
       "{ 0 : source , 1 : ::core::convert::From::from ( ::marrowkit::__private21::Backtrace::capture ( ) ) "
       ", }"},
      {"struct S { #[from] cause: Option<E> }", "{ cause : ::core::option::Option::Some ( source ) , }"},
      {"struct S { #[from] source: E, #[backtrace] trace: Option<Backtrace> }",
       "{ source : source , trace : ::core::option::Option::Some ( "
       "::marrowkit::__private21::Backtrace::capture ( ) "
       ") , }"},
      {"struct S { #[from] r#type: E }", "{ r#type : source , }"},
      // The backtrace field is the `From` field itself: nothing more to initialize.
      {"struct S { #[from] #[backtrace] source: E }", "{ source : source , }"},
  };
  for (const Case& c : cases) {
    Model m = model_of(c.source);
    if (!m.input) continue;
    const Vec<Field>& fields = m.as_struct().fields;
    Token source_var = Token::ident("source", SpanId::call_site());
    TokenStream init;
    // `from_field` is dereferenced unchecked, so every row needs a `#[from]` field. The backtrace
    // argument may be null, as in the span test below, and then only the `From` field is
    // initialized.
    derive::append_from_initializer(init, *derive::from_field(fields),
                                    derive::distinct_backtrace_field(fields), source_var, m.cx());
    EXPECT_EQ(text_of(init), normalized(c.expected)) << c.source;
  }
}

TEST(FromInitializer, SourceVariableKeepsItsSpan) {
  Model m = model_of("struct S { #[from] cause: Option<E> }");
  ASSERT_TRUE(m.input);
  const Field& from = m.as_struct().fields.front();
  // Built at the attribute instead of the call site, so a builder that made its own `source` token
  // would be caught. The field is called `cause` so that a search for `source` can only match this
  // variable.
  Token source_var = Token::ident("source", from.attrs.from.span);
  TokenStream init;
  derive::append_from_initializer(init, from, nullptr, source_var, m.cx());
  const Token* var = find_token(init, "source");
  ASSERT_NE(var, nullptr);
  EXPECT_EQ(var->span, from.attrs.from.span);
  EXPECT_EQ(where(m.cx(), find_token(init, "cause")->span), where(m.lexed, "cause"));
}

TEST(OptionDetection, OnlyAnOptionOfOneTypeCounts) {
  struct Case {
    const char* type;
    const char* unoptional;  // null when the type is no Option
  };
  const Case cases[] = {
      {"Option<T>", "T"},
      {"std::option::Option<T>", "T"},
      {"::core::option::Option<Box<dyn Error>>", "Box<dyn Error>"},
      {"my::Option<T>", "T"},
      {"<X as Tr>::Option<T>", "T"},
      {"Option<Option<E>>", "Option<E>"},
      {"Option", nullptr},
      {"Option<>", nullptr},
      {"Option<'a>", nullptr},
      {"Option<T, U>", nullptr},
      {"Option<3>", nullptr},
      {"Option<Item = T>", nullptr},
      {"Option(T)", nullptr},
      {"Option<T>::Inner", nullptr},
      {"option<T>", nullptr},
      {"&Option<T>", nullptr},
      {"(Option<T>)", nullptr},
      {"[Option<T>; 1]", nullptr},
      {"Box<E>", nullptr},
  };
  for (const Case& c : cases) {
    Lexed lexed = lex_source(c.type);
    syntax::ParseStream input(lexed.slice(), SpanId::call_site());
    syntax::Result<syntax::Type> ty = syntax::parse_type(input);
    ASSERT_TRUE(ty) << c.type << ": " << ty.error().message;
    EXPECT_EQ(derive::type_is_option(*ty), c.unoptional != nullptr) << c.type;
    EXPECT_EQ(derive::type_parameter_of_option(*ty) != nullptr, c.unoptional != nullptr) << c.type;
    // `unoptional_type` removes one layer and returns any other type unchanged:
    // `Option<Option<E>>` gives `Option<E>`, `Box<E>` stays `Box<E>`. That is why a null
    // `unoptional` falls back to the input type.
    EXPECT_EQ(text_of(derive::unoptional_type(*ty)),
              normalized(c.unoptional != nullptr ? c.unoptional : c.type))
        << c.type;
  }
}

// A type that a macro substituted is an Option when the type inside its
// groups is one; the tokens printed keep every group.
TEST(OptionDetection, LooksThroughInvisibleGroups) {
  struct Case {
    const char* type;
    const char* unoptional;  // with invisible groups marked
    bool is_option;
  };
  const Case cases[] = {
      {"$(Option<T>)", "T", true},
      {"$($(Option<$(T)>))", "\u27e6 T \u27e7", true},
      {"$(Box<E>)", "\u27e6 Box < E > \u27e7", false},
      {"$(&Option<T>)", "\u27e6 & Option < T > \u27e7", false},
  };
  for (const Case& c : cases) {
    Lexed lexed = lex_with_invisible_groups(c.type);
    syntax::ParseStream input(lexed.slice(), SpanId::call_site());
    syntax::Result<syntax::Type> ty = syntax::parse_type(input);
    ASSERT_TRUE(ty) << c.type << ": " << ty.error().message;
    EXPECT_EQ(derive::type_is_option(*ty), c.is_option) << c.type;
    // Marking makes surviving groups visible in the text. In `$($(Option<$(T)>))` the two outer
    // groups go away with the `Option`, but the one around `T` belongs to the parameter and stays.
    EXPECT_EQ(text_of(derive::unoptional_type(*ty), /*mark_invisible=*/true), c.unoptional) << c.type;
  }
}

}  // namespace
}  // namespace marrowkit::testing
