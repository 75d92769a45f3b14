/*
 * Checks everything `derive::impl_struct` generates for a struct: the `Error` impl, then `Display`
 * and `From` where the attributes ask for them. A declaration is parsed into a `Model`, its struct
 * is moved into the generator, and the resulting token stream is cut into items at each top-level
 * brace group. One group of tests compares whole items or only their headers, the latter to
 * isolate inferred bounds. The other walks the raw tokens to check spans, which decide where the
 * Rust compiler reports an error and how names resolve.
 */
#include <gtest/gtest.h>

#include <string>

#include "derive/expand.h"
#include "expand_support.h"

namespace marrowkit::testing {
namespace {

// These fragments fit only a struct named `S` without generics; rows with generics spell out their
// own headers. They are prefixes that leave braces open, so each expected string must close what
// it opened.
const std::string ERROR_IMPL =
    "#[allow(unused_qualifications)] #[automatically_derived] impl ::marrowkit::__private21::Error for S ";
// Struct methods read the fields themselves, so they allow deprecated ones.
const std::string SOURCE_FN =
    "#[allow(deprecated)] fn source ( & self ) -> ::core::option::Option < & ( dyn "
    "::marrowkit::__private21::Error + 'static ) > "
    "{ use ::marrowkit::__private21::AsDynError as _ ; ";
const std::string PROVIDE_FN =
    "#[allow(deprecated)] fn provide < '_request > ( & '_request self , request : & mut "
    "::core::error::Request < '_request > ) { ";
const std::string PROVIDE_BACKTRACE = "request . provide_ref :: < ::marrowkit::__private21::Backtrace > ";
// Leaves two braces open, the impl's and `fmt`'s, which is why the rows using it end in `} }`.
const std::string DISPLAY_IMPL =
    "#[allow(unused_qualifications)] #[automatically_derived] impl ::core::fmt::Display for S { "
    "#[allow(clippy::used_underscore_binding)] "
    "fn fmt ( & self , __formatter : & mut ::core::fmt::Formatter ) -> ::core::fmt::Result { ";
const std::string CAPTURE = "( ::marrowkit::__private21::Backtrace::capture ( ) )";

// Expands one declaration into the text of its items. The feature flag has to be set before
// `impl_struct` runs, because it decides whether a `provide` method is written. If the source
// doesn't parse, the failure is already recorded and the result is empty, so callers must check
// the size before indexing.
std::vector<std::string> expand(std::string_view source, bool generic_member_access = true) {
  Model m = model_of(source);
  if (!m.input) return {};
  m.cx().features.generic_member_access = generic_member_access;
  return item_texts(derive::impl_struct(std::move(m.as_struct()), m.cx()));
}

struct ItemCase {
  const char* why;
  const char* source;
  // Position in the output, where `Error` comes first, then `Display`, then `From`. An absent item
  // shifts the later ones: `From` is item 1 without an `#[error]` attribute and item 2 with one.
  size_t item;
  std::string expected;
};

TEST(ImplStruct, ItemsFollowTheirTemplates) {
  // The constructor named in `dyn_error` follows how the source was found: `marked_source` for
  // `#[source]`, `named_source` for a field called `source`, with `_ref` added for an `Option`. An
  // empty `Option` leaves `source` through `?`, but `provide` returns nothing, so there the same
  // field is tested with `if let`. Forwarding to the source must come before the struct's own
  // backtrace, since a `Request` keeps the first value provided for a type.
  const ItemCase cases[] = {
      {"no display, no source: the error impl alone", "struct S { a: u8 }", 0, ERROR_IMPL + "{ }"},
      {"unit struct with a plain message", "#[error(\"x\")] struct S;", 1,
       DISPLAY_IMPL + "#[allow(unused_variables, deprecated)] let Self { } = self ; "
                      "__formatter . write_str ( \"x\" ) } }"},
      {"tuple struct destructures by position", "#[error(\"x\")] struct S(u8, u8);", 1,
       DISPLAY_IMPL + "#[allow(unused_variables, deprecated)] let Self ( _0 , _1 ) = self ; "
                      "__formatter . write_str ( \"x\" ) } }"},
      {"marked source", "struct S { a: u8, #[source] cause: E }", 0,
       ERROR_IMPL + "{ " + SOURCE_FN + "::core::option::Option::Some ( " +
           dyn_error("marked_source", "& self . cause") + " ) } }"},
      {"source by its name", "struct S { source: E }", 0,
       ERROR_IMPL + "{ " + SOURCE_FN + "::core::option::Option::Some ( " +
           dyn_error("named_source", "& self . source") + " ) } }"},
      {"Option source returns early when empty", "struct S(#[source] Option<E>);", 0,
       ERROR_IMPL + "{ " + SOURCE_FN + "::core::option::Option::Some ( " +
           dyn_error("marked_source_ref", "self . 0 . as_ref ( ) ?") + " ) } }"},
      {"transparent source delegates", "#[error(transparent)] struct S(E);", 0,
       ERROR_IMPL + "{ " + SOURCE_FN + "::marrowkit::__private21::Error::source ( " +
           dyn_error("transparent_source", "& self . 0") + " ) } }"},
      {"transparent display delegates", "#[error(transparent)] struct S { inner: E }", 1,
       "#[allow(unused_qualifications)] #[automatically_derived] impl ::core::fmt::Display for S { "
       "#[allow(deprecated, clippy::used_underscore_binding)] "
       "fn fmt ( & self , __formatter : & mut ::core::fmt::Formatter ) -> ::core::fmt::Result { " +
           transparent_display("& self . inner") + " } }"},
      {"backtrace alone", "struct S { backtrace: Backtrace }", 0,
       ERROR_IMPL + "{ " + PROVIDE_FN + PROVIDE_BACKTRACE + "( & self . backtrace ) ; } }"},
      {"marked backtrace beside the source: forward, then provide",
       "struct S { #[source] cause: E, #[backtrace] trace: Backtrace }", 0,
       ERROR_IMPL + "{ " + SOURCE_FN + "::core::option::Option::Some ( " +
           dyn_error("marked_source", "& self . cause") + " ) } " + PROVIDE_FN +
           "use ::marrowkit::__private21::MarrowkitProvide as _ ; " +
           provided("provided_source", "& self . cause") + PROVIDE_BACKTRACE + "( & self . trace ) ; } }"},
      {"one field both source and backtrace: forward only", "struct S { #[source] #[backtrace] cause: E }", 0,
       ERROR_IMPL + "{ " + SOURCE_FN + "::core::option::Option::Some ( " +
           dyn_error("marked_source", "& self . cause") + " ) } " + PROVIDE_FN +
           "use ::marrowkit::__private21::MarrowkitProvide as _ ; " +
           provided("provided_source", "& self . cause") + "} }"},
      {"Option source and Option backtrace are used only when present",
       "struct S { #[source] cause: Option<E>, #[backtrace] trace: Option<Backtrace> }", 0,
       ERROR_IMPL + "{ " + SOURCE_FN + "::core::option::Option::Some ( " +
           dyn_error("marked_source_ref", "self . cause . as_ref ( ) ?") + " ) } " + PROVIDE_FN +
           "use ::marrowkit::__private21::MarrowkitProvide as _ ; "
           "if let ::core::option::Option::Some ( source ) = & self . cause { " +
           provided("provided_source_ref", "source") +
           "} if let ::core::option::Option::Some ( backtrace ) = & self . trace { " + PROVIDE_BACKTRACE +
           "( backtrace ) ; } } }"},
      {"From with a backtrace, tuple struct", "struct S(#[from] E, Backtrace);", 1,
       "#[allow(deprecated, unused_qualifications, )] #[automatically_derived] "
       "impl ::core::convert::From < E > for S { #[allow(clippy::redundant_field_names)] "
       "fn from ( source : E ) -> Self { S { 0 : source , 1 : ::core::convert::From::from " +
           CAPTURE + " , } } }"},
      {"From of an Option field converts the inner type", "struct S { #[from] cause: Option<E> }", 1,
       "#[allow(deprecated, unused_qualifications, )] #[automatically_derived] "
       "impl ::core::convert::From < E > for S { #[allow(clippy::redundant_field_names)] "
       "fn from ( source : E ) -> Self { S { cause : ::core::option::Option::Some ( source ) , } } }"},
      {"From of a struct with a lifetime allows the lifetime lints, keeps the declared where clause",
       "struct S<'a, T: Clone> where T: Default { #[from] source: Box<T>, backtrace: Backtrace, }", 1,
       "#[allow(deprecated, unused_qualifications, clippy::elidable_lifetime_names, "
       "clippy::needless_lifetimes, )] "
       "#[automatically_derived] impl < 'a , T : Clone > ::core::convert::From < Box < T >> for S < 'a , T "
       "> "
       "where T : Default { #[allow(clippy::redundant_field_names)] fn from ( source : Box < T > ) -> Self "
       "{ S { source : source , backtrace : ::core::convert::From::from " +
           CAPTURE + " , } } }"},
  };
  for (const ItemCase& c : cases) {
    std::vector<std::string> items = expand(c.source);
    // Guards the indexing below, and also stops on the empty result of a declaration that failed
    // to parse.
    ASSERT_GT(items.size(), c.item) << c.why;
    EXPECT_EQ(items[c.item], normalized(c.expected)) << c.why;
  }
}

TEST(ImplStruct, EmitsOnlyTheItemsTheStructNeeds) {
  struct Case {
    const char* source;
    size_t items;
  };
  // The `Error` impl accounts for one item in every row; `#[error]` adds `Display` and `#[from]`
  // adds `From`, so the last row has 1 + 1 + 1 = 3.
  const Case cases[] = {
      {"struct S { a: u8 }", 1},
      {"#[error(\"x\")] struct S;", 2},
      {"#[error(transparent)] struct S(E);", 2},
      {"struct S { #[from] e: E }", 2},
      {"#[error(\"x\")] struct S { #[from] e: E }", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(expand(c.source).size(), c.items) << c.source;
}

TEST(ImplStruct, InfersBoundsForGenericStructs) {
  struct Case {
    const char* why;
    const char* source;
    // One header per generated item, in output order. The whole list is compared, so an extra or
    // missing item fails too.
    std::vector<std::string_view> headers;
  };
  // `Error` has `Debug` and `Display` as supertraits, hence the `Self` bound once a type parameter
  // is involved. A source is returned as `&(dyn Error + 'static)`, so its type needs `'static`; a
  // transparent field only has its own `source` called and does not. For an `Option` the bound
  // falls on the inner type, but a `Box<E>` is bounded as a whole. In these rows the two clippy
  // repetition lints are allowed only where inferred bounds join a declared where clause.
  const Case cases[] = {
      {"lifetimes and consts bring no Self bounds",
       "struct S<'a, const N: usize> { a: &'a str }",
       {"#[allow(unused_qualifications)] #[automatically_derived] "
        "impl < 'a , const N : usize > ::marrowkit::__private21::Error for S < 'a , N >"}},
      {"a type parameter brings the Self bounds after the declared predicates",
       "struct S<T> where T: Clone, { a: T }",
       {"#[allow(unused_qualifications, clippy::trait_duplication_in_bounds, "
        "clippy::type_repetition_in_bounds)] #[automatically_derived] impl < T > "
        "::marrowkit::__private21::Error "
        "for S < T > where T : Clone , Self : ::core::fmt::Debug + ::core::fmt::Display"}},
      {"a generic Option source is bounded on its inner type, before Self",
       "#[error(\"x\")] struct S<E> { #[source] cause: Option<E> }",
       {"#[allow(unused_qualifications)] #[automatically_derived] impl < E > ::marrowkit::__private21::Error "
        "for S < E > where E : ::marrowkit::__private21::Error + 'static , "
        "Self : ::core::fmt::Debug + ::core::fmt::Display",
        "#[allow(unused_qualifications)] #[automatically_derived] impl < E > ::core::fmt::Display for S < E "
        ">"}},
      {"a non-generic source gets no bound",
       "struct S<T> { #[source] cause: E, t: T }",
       {"#[allow(unused_qualifications)] #[automatically_derived] impl < T > ::marrowkit::__private21::Error "
        "for S < T > where Self : ::core::fmt::Debug + ::core::fmt::Display"}},
      {"a generic transparent field is an error without 'static, and displayable",
       "#[error(transparent)] struct S<E>(Box<E>);",
       {"#[allow(unused_qualifications)] #[automatically_derived] impl < E > ::marrowkit::__private21::Error "
        "for S < E > where Box < E > : ::marrowkit::__private21::Error , "
        "Self : ::core::fmt::Debug + ::core::fmt::Display",
        "#[allow(unused_qualifications)] #[automatically_derived] impl < E > ::core::fmt::Display for S < E "
        "> "
        "where Box < E > : ::core::fmt::Display"}},
      {"From takes no inferred bounds",
       "struct S<E> { #[from] source: E }",
       {"#[allow(unused_qualifications)] #[automatically_derived] impl < E > ::marrowkit::__private21::Error "
        "for S < E > where E : ::marrowkit::__private21::Error + 'static , "
        "Self : ::core::fmt::Debug + ::core::fmt::Display",
        "#[allow(deprecated, unused_qualifications, )] #[automatically_derived] "
        "impl < E > ::core::convert::From < E > for S < E >"}},
  };
  for (const Case& c : cases) {
    // `expand` would return whole items, so the model is built here to keep the token stream that
    // `item_headers` cuts before each body.
    Model m = model_of(c.source);
    ASSERT_TRUE(m.input) << c.why;
    EXPECT_EQ(item_headers(derive::impl_struct(std::move(m.as_struct()), m.cx())),
              normalized_items(c.headers))
        << c.why;
  }
}

TEST(ImplStruct, DisplayBoundsFollowTheFieldTraitsOfGenericFields) {
  Model m = model_of("#[error(\"x\")] struct S<T, U> where U: Clone { a: T, b: u8, c: U }");
  ASSERT_TRUE(m.input);
  // The traits the format string would apply: generic fields only get bounds.
  m.as_struct().attrs.display->field_traits = {{2, derive::Trait::Display},
                                               {0, derive::Trait::LowerHex},
                                               {1, derive::Trait::Debug},
                                               {0, derive::Trait::Debug}};
  // The pairs set above are field index and trait, deliberately out of field order. Field 1 is the
  // `u8`, so its `Debug` must leave no trace in the header.
  std::vector<std::string> headers = item_headers(derive::impl_struct(std::move(m.as_struct()), m.cx()));
  ASSERT_EQ(headers.size(), 2u);
  // Field 0 (`T`) was given `LowerHex` and then `Debug`, yet `Debug` is written first, and `T`
  // precedes `U` although the entry for field 2 came first. The bounds thus don't follow the order
  // of the entries, and the declared `U : Clone` stays in front of them.
  EXPECT_EQ(headers[1],
            normalized("#[allow(unused_qualifications, clippy::trait_duplication_in_bounds, "
                       "clippy::type_repetition_in_bounds)] #[automatically_derived] "
                       "impl < T , U > ::core::fmt::Display for S < T , U > where U : Clone , "
                       "T : ::core::fmt::Debug + ::core::fmt::LowerHex , U : ::core::fmt::Display"));
}

TEST(ImplStruct, ProvideNeedsGenericMemberAccess) {
  const char* source = "#[error(\"x\")] struct S { #[from] source: E, backtrace: Backtrace }";
  std::vector<std::string> with = expand(source, true);
  std::vector<std::string> without = expand(source, false);
  // The count is the same with and without the feature, because `provide` is a method inside the
  // `Error` impl and not an item of its own.
  ASSERT_EQ(with.size(), 3u);
  ASSERT_EQ(without.size(), 3u);
  EXPECT_NE(with[0].find("fn provide"), std::string::npos);
  // Comparing the whole item shows that `source` survives and nothing of `provide` is left behind,
  // not even an empty method.
  EXPECT_EQ(without[0], normalized(ERROR_IMPL + "{ " + SOURCE_FN + "::core::option::Option::Some ( " +
                                   dyn_error("from_source", "& self . source") + " ) } }"));
  // The conversion still captures the backtrace.
  EXPECT_EQ(without[1], with[1]);
  EXPECT_EQ(without[2], with[2]);
  // Generated text puts a space between tokens, so the path has to be searched for as `Backtrace
  // :: capture`.
  EXPECT_NE(without[2].find("Backtrace :: capture"), std::string::npos);
}

// At the location of `mark`, resolving names at the call site.
void expect_located_at(const Context& cx, SpanId span, SpanId mark) {
  // A span is checked in two independent parts: the location it reports and the place where its
  // names resolve. Either can be wrong while the other is right, so comparing only locations would
  // miss a token that resolves its name in the wrong context.
  EXPECT_EQ(where(cx, span), where(cx, mark));
  EXPECT_TRUE(cx.spans.resolution(span).is_call_site());
}

TEST(ImplStruct, SpansPointAtTheAttributesThatAskedForTheCode) {
  Model m = model_of("#[error(\"x\")] struct S { #[from] cause: Option<E> }");
  ASSERT_TRUE(m.input);
  // Copied out first because the struct is moved into `impl_struct` on the next line.
  const SpanId from_span = m.as_struct().fields.front().attrs.from.span;
  TokenStream out = derive::impl_struct(std::move(m.as_struct()), m.cx());
  const Context& cx = m.cx();

  // The type's name is the declared one's location.
  EXPECT_EQ(where(cx, find_token(out, "S")->span), where(m.lexed, "S"));
  // `self . cause . as_ref ( ) ? . as_dyn_error ( )`: at the `#[from]` mark, `. as_ref ( ) ?` at the member.
  const Token* some = find_token(out, "Some");
  // `self` also occurs in the signature `fn source ( & self )`. Starting at the first `Some`,
  // which opens the method's body, skips that one and reaches the receiver of `self . cause`. The
  // later searches are chained in the same way, each starting where the previous token was found.
  const Token* self = find_token(out, "self", index_of(out, some));
  expect_located_at(cx, self->span, from_span);
  EXPECT_EQ(where(cx, find_token(out, "cause", index_of(out, self))->span), where(m.lexed, "cause"));
  EXPECT_EQ(where(cx, find_token(out, "as_ref")->span), where(m.lexed, "cause"));
  expect_located_at(cx, find_token(out, "as_dyn_error")->span, from_span);

  // The From item: the outer allow and the function at the call site, the
  // item and the parameter at the attribute (resolving at the call site, so
  // that `::core` keeps the derive's edition).
  const Token* from_trait = find_token(out, "From");
  // `deprecated` also stands in the lint attributes of the `Error` and `Display` items.
  // `write_str` is in the body of `Display`, after those, so the next match belongs to the
  // attribute that opens the `From` item.
  const Token* outer_allow = find_token(out, "deprecated", index_of(out, find_token(out, "write_str")));
  EXPECT_TRUE(outer_allow->span.is_call_site());
  const Token* automatically_derived = find_token(out, "automatically_derived", index_of(out, outer_allow));
  expect_located_at(cx, automatically_derived->span, from_span);
  expect_located_at(cx, find_token(out, "impl", index_of(out, automatically_derived))->span, from_span);
  expect_located_at(cx, find_token(out, "convert", index_of(out, automatically_derived))->span, from_span);
  expect_located_at(cx, from_trait->span, from_span);
  const Token* fn = find_token(out, "fn", index_of(out, from_trait));
  EXPECT_TRUE(fn->span.is_call_site());
  // Starting at `fn` makes this the parameter in `from ( source : E )`, not the `source` method of
  // the `Error` impl.
  expect_located_at(cx, find_token(out, "source", index_of(out, fn))->span, from_span);
  EXPECT_TRUE(find_token(out, "Self", index_of(out, fn))->span.is_call_site());
}

TEST(ImplStruct, TransparentSourceIsAtTheKeyword) {
  Model m = model_of("#[error(transparent)] struct S(E);");
  ASSERT_TRUE(m.input);
  TokenStream out = derive::impl_struct(std::move(m.as_struct()), m.cx());
  const Token* source_fn = find_token(out, "AsDynError");
  // `source_fn` is the `AsDynError` token of the `use` line that opens the method's body.
  // Searching from just past it skips the `marrowkit` in that import and finds the one that starts
  // `::marrowkit::__private21::Error::source`.
  const Token* marrowkit = find_token(out, "marrowkit", index_of(out, source_fn) + 1);
  EXPECT_EQ(where(m.cx(), marrowkit->span), where(m.lexed, "transparent"));
  EXPECT_TRUE(m.cx().spans.resolution(marrowkit->span).is_call_site());
  // Within one path the spans differ: the leading `marrowkit` carries the location of
  // `transparent`, while the segment after it is a plain call-site token.
  EXPECT_TRUE(find_token(out, "__private21", index_of(out, marrowkit))->span.is_call_site());
  EXPECT_EQ(where(m.cx(), find_token(out, "as_dyn_error")->span), where(m.lexed, "transparent"));
  // So is the Display that forwards to the field, which reports a field that is not `Display`.
  const Token* forward = find_token(out, "marrowkit_fmt");
  ASSERT_NE(forward, nullptr);
  EXPECT_EQ(where(m.cx(), forward->span), where(m.lexed, "transparent"));
  EXPECT_TRUE(m.cx().spans.resolution(forward->span).is_call_site());
}

TEST(ImplStruct, OneRequestIdentifierPerProvideMethod) {
  Model m = model_of("struct S { #[source] cause: Option<E>, backtrace: Backtrace }");
  ASSERT_TRUE(m.input);
  TokenStream out = derive::impl_struct(std::move(m.as_struct()), m.cx());
  size_t requests = 0;
  // Entries include the tokens inside groups, so a single loop sees the signature and the body
  // alike.
  for (const Token& t : out.entries()) {
    if (t.is_ident("request")) {
      ++requests;
      EXPECT_TRUE(t.span.is_call_site());
    }
  }
  // The three are the parameter, the argument in `marrowkit_provide ( request )` and the receiver
  // of `request . provide_ref`. The type `Request` and the lifetime `'_request` don't count. A
  // `request` resolving anywhere but the call site would not name the parameter, which is why each
  // one is checked in the loop.
  EXPECT_EQ(requests, 3u);
  // Inside the forwarding, which is at the member, `request` stays at the call site.
  EXPECT_EQ(where(m.cx(), find_token(out, "marrowkit_provide")->span), where(m.lexed, "cause"));
}

}  // namespace
}  // namespace marrowkit::testing
