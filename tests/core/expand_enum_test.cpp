/*
 * Checks the token streams that `derive::impl_enum` builds for enum declarations: the text of the
 * items, their headers with inferred bounds, and the spans on single tokens. Each declaration is
 * parsed into a `Model`, whose enum is then moved into `impl_enum` along with the model's context.
 * Some tests go through `expand`, while others hold the model themselves so they can edit display
 * data beforehand or look up spans afterwards. Anything needed from the enum has to be read or
 * changed before that move. Expected text is spliced from the shared fragments below and
 * normalized before it is compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "derive/expand.h"
#include "expand_support.h"

namespace marrowkit::testing {
namespace {

// Stops before the opening brace, so a case can append `{ }` or a body with methods. It fits just
// a non-generic enum named `E`; the case with `E<'a>` has to spell out its own header.
const std::string ERROR_IMPL =
    "#[allow(unused_qualifications)] #[automatically_derived] impl ::marrowkit::__private21::Error for E ";
// Leaves two braces open, the function body and the `match`. After `ERROR_IMPL + "{ "` and the
// arms, an item therefore ends with `} } }`; when another method follows, `} }` closes this one
// first.
const std::string SOURCE_FN =
    "fn source ( & self ) -> ::core::option::Option < & ( dyn ::marrowkit::__private21::Error + 'static ) > "
    "{ use ::marrowkit::__private21::AsDynError as _ ; #[allow(deprecated)] match self { ";
// Also leaves the function body and the `match` open. An empty last arm therefore reads `{ } } }
// }`: the arm's own pair, then the match, the function and the impl.
const std::string PROVIDE_FN =
    "fn provide < '_request > ( & '_request self , request : & mut ::core::error::Request < '_request > ) "
    "{ #[allow(deprecated)] match self { ";
// Expected only in arms that forward to a source. Arms that provide nothing but their own
// backtrace, such as `B` and `D` in the provide case, go without it.
const std::string USE_PROVIDE = "use ::marrowkit::__private21::MarrowkitProvide as _ ; ";
// Refers to a local named `backtrace`, which is why the arms rename a field called `trace` with
// `trace : backtrace`.
const std::string PROVIDE_BACKTRACE =
    "request . provide_ref :: < ::marrowkit::__private21::Backtrace > ( backtrace ) ; ";
// Opens the impl and the function but stops before `match`, because an enum without variants
// matches on `* self` while the others match on `self`.
const std::string DISPLAY_IMPL_HEAD =
    "#[allow(unused_qualifications)] #[automatically_derived] impl ::core::fmt::Display for E { "
    "fn fmt ( & self , __formatter : & mut ::core::fmt::Formatter ) -> ::core::fmt::Result { "
    "#[allow(unused_variables, deprecated, clippy::used_underscore_binding)] ";
const std::string SOME = "::core::option::Option::Some ";
const std::string NONE = "::core::option::Option::None ";
// The source expression for a plain `#[source]` field. An `Option` field passes `source . as_ref (
// ) ?` instead, so that `None` returns early, and a `#[from]` field uses `from_source_ref`.
const std::string MARKED = dyn_error("marked_source_ref", "source");
const std::string FORWARD = provided("provided_source_ref", "source");

// Returns the text of each generated item in emission order. Generic member access defaults to on
// because the table below expects `provide` methods.
std::vector<std::string> expand(std::string_view source, bool generic_member_access = true) {
  Model m = model_of(source);
  // A declaration that gives no input yields an empty list, which fails the comparison or size
  // check in the caller instead of dereferencing nothing.
  if (!m.input) return {};
  // Has to be set before `impl_enum` runs, since the flag decides whether `provide` is emitted.
  m.cx().features.generic_member_access = generic_member_access;
  return item_texts(derive::impl_enum(std::move(m.as_enum()), m.cx()));
}

TEST(ImplEnum, ItemsFollowTheirTemplates) {
  struct Case {
    // Printed when the case fails, as it names the rule the case stands for.
    const char* why;
    const char* source;
    // The complete output in order: the Error impl, then Display if there is one, then the From
    // impls. An extra or missing item fails the case too.
    std::vector<std::string> items;
  };
  // A `source` method appears once one variant has a source, and variants without one then answer
  // `None`. Likewise `provide` appears once a variant has a backtrace, and the rest get an empty
  // arm. In the provide case, `A` finds its backtrace by type and forwards to the source before
  // providing its own; `B` marks the field and provides that alone; `C` uses one field for both
  // and just forwards. Tuple fields are bound by index in Error arms (`1 : source`) but as `_0 ,
  // _1` in Display arms.
  const Case cases[] = {
      {"no variants: nothing to match but `* self`",
       "enum E {}",
       {ERROR_IMPL + "{ }", DISPLAY_IMPL_HEAD + "match * self { } } }"}},
      {"no display form and not all transparent: no Display", "enum E { A, B(u8) }", {ERROR_IMPL + "{ }"}},
      {"every variant gets a source arm once one has a source",
       "enum E { #[error(\"a\")] A, #[error(\"b\")] B(u8, #[source] X), "
       "#[error(\"c\")] C { #[source] cause: Option<X> }, #[error(transparent)] D(Y) }",
       {ERROR_IMPL + "{ " + SOURCE_FN + "E :: A { .. } => " + NONE + ", " + "E :: B { 1 : source , .. } => " +
            SOME + "( " + dyn_error("marked_source_ref", "source") + " ) , " +
            "E :: C { cause : source , .. } => " + SOME + "( " +
            dyn_error("marked_source_ref", "source . as_ref ( ) ?") + " ) , " +
            "E :: D { 0 : transparent } => ::marrowkit::__private21::Error::source ( " +
            dyn_error("transparent_source_ref", "transparent") + " ) , } } }",
        DISPLAY_IMPL_HEAD + "match self { E :: A { } => __formatter . write_str ( \"a\" ) , " +
            "E :: B ( _0 , _1 ) => __formatter . write_str ( \"b\" ) , " +
            "E :: C { cause } => __formatter . write_str ( \"c\" ) , " + "E :: D ( _0 ) => " +
            transparent_display("_0") + " , } } }"}},
      {"provide arms: by type forwards first, marked provides alone, shared forwards alone",
       "enum E { A { #[source] cause: X, backtrace: Backtrace }, B { #[source] cause: X, #[backtrace] trace: "
       "Backtrace }, "
       "C { #[source] #[backtrace] cause: X }, D { #[backtrace] trace: Option<Backtrace> }, "
       "F { #[source] cause: Option<X>, backtrace: Backtrace }, G }",
       {ERROR_IMPL + "{ " + SOURCE_FN + "E :: A { cause : source , .. } => " + SOME + "( " + MARKED +
        " ) , E :: B { cause : source , .. } => " + SOME + "( " + MARKED +
        " ) , E :: C { cause : source , .. } => " + SOME + "( " + MARKED + " ) , E :: D { .. } => " + NONE +
        ", E :: F { cause : source , .. } => " + SOME + "( " +
        dyn_error("marked_source_ref", "source . as_ref ( ) ?") + " ) , E :: G { .. } => " + NONE + ", } } " +
        PROVIDE_FN + "E :: A { backtrace : backtrace , cause : source , .. } => { " + USE_PROVIDE + FORWARD +
        PROVIDE_BACKTRACE + "} " + "E :: B { trace : backtrace , .. } => { " + PROVIDE_BACKTRACE + "} " +
        "E :: C { cause : source , .. } => { " + USE_PROVIDE + FORWARD + "} " +
        "E :: D { trace : backtrace , .. } => { "
        "if let ::core::option::Option::Some ( backtrace ) = backtrace { " +
        PROVIDE_BACKTRACE + "} } " + "E :: F { backtrace : backtrace , cause : source , .. } => { " +
        USE_PROVIDE + "if let ::core::option::Option::Some ( source ) = source { " + FORWARD + "} " +
        PROVIDE_BACKTRACE + "} " + "E :: G { .. } => { } } } }"}},
      {"fmt variants call the path with every field, then the formatter",
       "enum E { #[error(fmt = describe)] A { a: u8, r#type: u8 }, #[error(fmt = Self::unit)] B, "
       "#[error(fmt = <X as Tr>::f::<u8>)] C(u8, u8) }",
       {ERROR_IMPL + "{ }",
        DISPLAY_IMPL_HEAD + "match self { E :: A { a , r#type } => describe ( a , r#type , __formatter ) , " +
            "E :: B { } => Self::unit ( __formatter ) , " +
            "E :: C ( _0 , _1 ) => <X as Tr>::f::<u8> ( _0 , _1 , __formatter ) , } } }"}},
      {"one From per variant with #[from], in variant order, after Display",
       "enum E<'a> { #[error(\"a\")] A(#[from] X), #[error(\"b\")] B { #[from] source: Option<Y>, backtrace: "
       "Backtrace }, "
       "#[error(\"c\")] C(&'a str) }",
       {"#[allow(unused_qualifications)] #[automatically_derived] impl < 'a > "
        "::marrowkit::__private21::Error "
        "for E < 'a > { " +
            SOURCE_FN + "E :: A { 0 : source , .. } => " + SOME + "( " +
            dyn_error("from_source_ref", "source") + " ) , " + "E :: B { source : source , .. } => " + SOME +
            "( " + dyn_error("from_source_ref", "source . as_ref ( ) ?") + " ) , " + "E :: C { .. } => " +
            NONE + ", } } " + PROVIDE_FN + "E :: A { .. } => { } " +
            "E :: B { backtrace : backtrace , source : source , .. } => { " + USE_PROVIDE +
            "if let ::core::option::Option::Some ( source ) = source { " + FORWARD + "} " +
            PROVIDE_BACKTRACE + "} E :: C { .. } => { } } } }",
        "#[allow(unused_qualifications)] #[automatically_derived] impl < 'a > ::core::fmt::Display for E < "
        "'a > { "
        "fn fmt ( & self , __formatter : & mut ::core::fmt::Formatter ) -> ::core::fmt::Result { "
        "#[allow(unused_variables, deprecated, clippy::used_underscore_binding)] match self { "
        "E :: A ( _0 ) => __formatter . write_str ( \"a\" ) , E :: B { source , backtrace } => "
        "__formatter . write_str ( \"b\" ) , E :: C ( _0 ) => __formatter . write_str ( \"c\" ) , } } }",
        "#[allow(deprecated, unused_qualifications, clippy::elidable_lifetime_names, "
        "clippy::needless_lifetimes, )] "
        "#[automatically_derived] impl < 'a > ::core::convert::From < X > for E < 'a > { "
        "#[allow(clippy::redundant_field_names)] fn from ( source : X ) -> Self { E :: A { 0 : source , } } "
        "}",
        "#[allow(deprecated, unused_qualifications, clippy::elidable_lifetime_names, "
        "clippy::needless_lifetimes, )] "
        "#[automatically_derived] impl < 'a > ::core::convert::From < Y > for E < 'a > { "
        "#[allow(clippy::redundant_field_names)] fn from ( source : Y ) -> Self { E :: B { source : " +
            SOME +
            "( source ) , backtrace : ::core::convert::From::from "
            "( ::marrowkit::__private21::Backtrace::capture ( ) ) , } } }"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected;
    // The literals mix spacings, such as `Self::unit` beside `E :: B`, so they are brought to one
    // form before comparing.
    for (const std::string& item : c.items) expected.push_back(normalized(item));
    EXPECT_EQ(expand(c.source), expected) << c.why;
  }
}

// Bounds come from how a field is used: `Option<T>` as a source asks `T` for `Error + 'static`,
// while the transparent `U` needs `Error` without `'static`. The declared `U : Clone` stays in
// front of the inferred bounds.
TEST(ImplEnum, InfersBoundsInVariantOrder) {
  Model m = model_of(
      "enum E<T, U> where U: Clone { #[error(\"a\")] A(#[source] Option<T>), #[error(transparent)] B(U), "
      "#[error(fmt = f)] C(T), #[error(\"d\")] D { u: U, t: T } }");
  // `as_enum` below needs a parsed input, so a parse failure has to stop the test here.
  ASSERT_TRUE(m.input);
  // The traits the format strings would apply.
  derive::Enum& input = m.as_enum();
  // Each pair is a field index and the trait applied to it. Here field 0 of `A` gets Debug, which
  // yields `Option < T > : Debug` on the whole field type, not on `T`.
  input.variants[0].attrs.display->field_traits = {{0, derive::Trait::Debug}};
  // Field 1 is `t` and field 0 is `u`. `U` still comes before `T` in the expected clause, because
  // the transparent variant `B` has already entered `U : Display`; the Debug from `u` joins that
  // entry and `T : Display` is appended last.
  input.variants[3].attrs.display->field_traits = {{1, derive::Trait::Display}, {0, derive::Trait::Debug}};
  std::vector<std::string> headers = item_headers(derive::impl_enum(std::move(input), m.cx()));
  EXPECT_EQ(headers,
            normalized_items({
                // A declared bound beside inferred ones allows their repetition.
                "#[allow(unused_qualifications, clippy::trait_duplication_in_bounds, "
                "clippy::type_repetition_in_bounds)] #[automatically_derived] impl < T , U > "
                "::marrowkit::__private21::Error for E < T , U > where U : Clone , "
                "T : ::marrowkit::__private21::Error + 'static , U : ::marrowkit::__private21::Error , "
                "Self : ::core::fmt::Debug + ::core::fmt::Display",
                // Nothing for the `fmt` variant's `T`.
                "#[allow(unused_qualifications, clippy::trait_duplication_in_bounds, "
                "clippy::type_repetition_in_bounds)] #[automatically_derived] impl < T , U > "
                "::core::fmt::Display for E < T , U > where U : Clone , "
                "Option < T > : ::core::fmt::Debug , U : ::core::fmt::Display + ::core::fmt::Debug , "
                "T : ::core::fmt::Display",
            }));
}

// The Error impl asks for `Self : Debug + Display` although no Display impl is generated, as the
// single header shows. `T` gets no bound since it is not a source, and with no declared bound
// beside inferred ones the lint list stays short.
TEST(ImplEnum, GenericEnumWithoutDisplayStillRequiresIt) {
  Model m = model_of("enum E<T> { A(T), B }");
  ASSERT_TRUE(m.input);
  EXPECT_EQ(item_headers(derive::impl_enum(std::move(m.as_enum()), m.cx())),
            normalized_items({"#[allow(unused_qualifications)] #[automatically_derived] impl < T > "
                              "::marrowkit::__private21::Error for E < T > "
                              "where Self : ::core::fmt::Debug + ::core::fmt::Display"}));
}

// The flag is set by hand on `A` alone, so the ordinary arm for `B` shows that the block form is
// chosen per variant. The self-calling `_fmt` is there to trigger rustc's
// `unconditional_recursion` lint.
TEST(ImplEnum, ArmDisplayingSelfIsOneBlock) {
  Model m = model_of("enum E { #[error(\"x\")] A, #[error(\"y\")] B }");
  ASSERT_TRUE(m.input);
  m.as_enum().variants[0].attrs.display->displays_self = true;
  std::vector<std::string> items = item_texts(derive::impl_enum(std::move(m.as_enum()), m.cx()));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(
      items[1],
      normalized(DISPLAY_IMPL_HEAD +
                 "match self { E :: A { } => { #[warn(unconditional_recursion)] fn _fmt ( ) { _fmt ( ) } "
                 "__formatter . write_str ( \"x\" ) } , E :: B { } => __formatter . write_str ( \"y\" ) , "
                 "} } }"));
}

// Two variants carry the flag, so an import written once per variant would show up twice.
TEST(ImplEnum, AsDisplayImportIsEmittedOnceWhenAnyVariantNeedsIt) {
  Model m = model_of("enum E { #[error(\"x\")] A, #[error(\"y\")] B, #[error(\"z\")] C }");
  ASSERT_TRUE(m.input);
  m.as_enum().variants[1].attrs.display->uses_display_adapter = true;
  m.as_enum().variants[2].attrs.display->uses_display_adapter = true;
  std::vector<std::string> items = item_texts(derive::impl_enum(std::move(m.as_enum()), m.cx()));
  ASSERT_EQ(items.size(), 2u);
  const std::string import = normalized("use ::marrowkit::__private21::AsDisplay as _ ;");
  const size_t at = items[1].find(import);
  ASSERT_NE(at, std::string::npos);
  // Searching again from one past the first hit proves there is no second import.
  EXPECT_EQ(items[1].find(import, at + 1), std::string::npos);
  // The import stands ahead of the `match`, in the function body, where it serves all the arms.
  EXPECT_LT(at, items[1].find("match"));
}

// Switching the feature off removes the `provide` method and nothing else.
TEST(ImplEnum, ProvideNeedsGenericMemberAccess) {
  const char* source = "enum E { #[error(\"a\")] A { #[from] source: X, backtrace: Backtrace } }";
  std::vector<std::string> with = expand(source, true);
  std::vector<std::string> without = expand(source, false);
  ASSERT_EQ(with.size(), 3u);
  ASSERT_EQ(without.size(), 3u);
  EXPECT_NE(with[0].find("fn provide"), std::string::npos);
  // Comparing the whole item shows that the `source` method is unaffected.
  EXPECT_EQ(without[0], normalized(ERROR_IMPL + "{ " + SOURCE_FN + "E :: A { source : source , .. } => " +
                                   SOME + "( " + dyn_error("from_source_ref", "source") + " ) , } } }"));
  EXPECT_EQ(without[1], with[1]);
  EXPECT_EQ(without[2], with[2]);
  // The `From` impl still has to fill the `backtrace` field, so it captures one regardless of the
  // feature.
  EXPECT_NE(without[2].find("Backtrace :: capture"), std::string::npos);
}

// Tokens are found by text, each search starting at the index of an earlier hit. The order of the
// lookups therefore follows the output: the transparent arm, the source arm, then `provide`.
TEST(ImplEnum, SpansOfSourceAndProvideArms) {
  Model m = model_of(
      "enum E { #[error(transparent)] A(X), B { #[source] cause: Option<X>, backtrace: Backtrace } }");
  ASSERT_TRUE(m.input);
  // Copied out now, because the enum is moved into `impl_enum` on the next line.
  const SpanId source_mark = m.as_enum().variants[1].fields[0].attrs.source.span;
  TokenStream out = derive::impl_enum(std::move(m.as_enum()), m.cx());
  const Context& cx = m.cx();

  // Transparent arm: the delegation at the keyword, the binding at the call site.
  const Token* binding = find_token(out, "transparent");
  // The first `transparent` in the output is the name bound in the pattern `0 : transparent`.
  EXPECT_TRUE(binding->span.is_call_site());
  // Starting at the binding skips the `marrowkit` path in the impl header, which comes earlier.
  const Token* delegate = find_token(out, "marrowkit", index_of(out, binding));
  EXPECT_EQ(where(cx, delegate->span), where(m.lexed, "transparent"));
  // The extra one steps past the binding itself, so this finds its use inside the delegated call.
  const Token* use = find_token(out, "transparent", index_of(out, binding) + 1);
  EXPECT_EQ(where(cx, use->span), where(m.lexed, "transparent"));
  // ... resolving where the binding was made, whatever the keyword's hygiene.
  EXPECT_TRUE(cx.spans.resolution(use->span).is_call_site());

  // Source arm: `source` bound at the call site, `. as_ref ( ) ?` at the member,
  // `. as_dyn_error ( )` at the `#[source]` attribute.
  const Token* some = find_token(out, "Some", index_of(out, delegate));
  // Starting at `Some` skips both the method name `source` and the `cause : source` pattern,
  // leaving the use of the bound value.
  const Token* source = find_token(out, "source", index_of(out, some));
  EXPECT_TRUE(source->span.is_call_site());
  // `B` is the sole variant with an `Option` source, so the first `as_ref` is the one in its
  // source arm.
  EXPECT_EQ(where(cx, find_token(out, "as_ref")->span), where(m.lexed, "cause"));
  const Token* dyn_error = find_token(out, "as_dyn_error", index_of(out, source));
  // The location is that of the attribute, while the next check pins name resolution to the call
  // site; the two halves of a span are tested separately.
  EXPECT_EQ(where(cx, dyn_error->span), where(cx, source_mark));
  EXPECT_TRUE(cx.spans.resolution(dyn_error->span).is_call_site());

  // Provide arm: the forwarding at the member except the bound value and
  // `request`; the own backtrace at the call site.
  const Token* provide = find_token(out, "provide");
  const Token* if_let = find_token(out, "if", index_of(out, provide));
  EXPECT_EQ(where(cx, if_let->span), where(m.lexed, "cause"));
  EXPECT_TRUE(cx.spans.resolution(if_let->span).is_call_site());
  // The first `=` after `if` belongs to the `let`, so the token after it is the value being
  // matched.
  const Token* eq = find_token(out, "=", index_of(out, if_let));
  // This names the `source` bound by the arm's pattern, so it needs call-site hygiene to refer to
  // that binding.
  EXPECT_TRUE(out.entries()[index_of(out, eq) + 1].span.is_call_site());
  const Token* forward = find_token(out, "marrowkit_provide", index_of(out, if_let));
  EXPECT_EQ(where(cx, forward->span), where(m.lexed, "cause"));
  // `request` is the method's parameter, so its use in the forwarding call must not take the
  // member's span.
  EXPECT_TRUE(find_token(out, "request", index_of(out, forward))->span.is_call_site());
  // The own backtrace is provided after the forwarding, so this search starts from the forwarding
  // call.
  EXPECT_TRUE(find_token(out, "provide_ref", index_of(out, forward))->span.is_call_site());
}

}  // namespace
}  // namespace marrowkit::testing
