/*
 * Turns an enum's record into its trait implementations, whose methods `match self` with one arm
 * per variant. `impl_enum` drives the work: it writes the arms of `source` and `provide` into
 * buffers, wraps them as methods and passes those to the shared error implementation, then adds
 * the display and conversion implementations to the same output. The bounds that generic fields
 * need collect in an `InferredBounds` along the way, and must be complete before the header that
 * prints them is written.
 */
#include "derive/expand.h"
#include "derive/generics.h"
#include "derive/prop.h"
#include "quote/quote.h"
#include "syntax/parse.h"

namespace marrowkit::derive {

namespace {
namespace enum_gen {

// Writes one arm of `source()` and, in the same step, records the bound that its expression relies
// on. The three cases are tried in order: a transparent variant forwards to its field's own
// `source()`, a variant with a source field returns that field, and any other returns `None`.
void append_source_arm(TokenStream& arms, const Token& type_ident, const Variant& variant,
                       InferredBounds& error_bounds, Context& cx) {
  quote::Builder q(arms);
  if (variant.attrs.transparent && !variant.fields.empty()) {
    const Field& only = variant.fields.front();
    insert_source_bound(error_bounds, only, /*transparent=*/true);
    // The pattern has no `..`, so the generated arm compiles only if this field is the variant's
    // only one.
    q.emit("#ty :: #variant { #member : transparent } =>", type_ident, variant.ident,
           member_tokens(only, cx));
    const SpanId transparent = cx.spans.at_call_site(variant.attrs.transparent.span);
    TokenStream dyn_error;
    append_dyn_error(dyn_error, SourceRole::Transparent, Receiver::ByReference,
                     quote::quote_spanned(transparent, "transparent"), transparent, cx);
    q.spanned(transparent).emit("::marrowkit::__private21::Error::source ( #dyn_error )", dyn_error);
    q.emit(",");
  } else if (const Field* source = source_field(variant.fields)) {
    insert_source_bound(error_bounds, *source, /*transparent=*/false);
    // The binding is a reference to the field.
    TokenStream receiver = quote::quote("source");
    // For an `Option` field the receiver becomes `source . as_ref ( ) ?`, whose `?` makes the
    // generated `source()` return `None` early when the field is empty. Other fields keep the
    // plain binding.
    append_as_ref_if_option(receiver, *source, cx);
    TokenStream dyn_error;
    append_dyn_error(dyn_error, source_role(*source), Receiver::ByReference, receiver, source_span(*source),
                     cx);
    q.emit(
        "#ty :: #variant { #member : source , .. } => "
        "::core::option::Option::Some ( #dyn_error ) ,",
        type_ident, variant.ident, member_tokens(*source, cx), dyn_error);
  } else {
    q.emit("#ty :: #variant { .. } => ::core::option::Option::None ,", type_ident, variant.ident);
  }
}

// Forwards the request to the source that the arm's pattern has bound as `source`. An `Option`
// source is unwrapped by an `if let` that shadows that name, so one forwarding expression serves
// both forms, and an empty option provides nothing.
TokenStream source_provide(const Field& source, const Token& request, Context& cx) {
  Token binding = Token::ident("source", SpanId::call_site());
  const SpanId at_member = source.member.span();
  TokenStream forward;
  append_provide_forwarding(forward, Receiver::ByReference, quote::quote("source"), request, at_member, cx);
  if (field_is_option(source)) {
    return quote::quote_located(cx.spans, at_member,
                                "if let ::core::option::Option::Some ( source ) = #binding { #forward }",
                                binding, forward);
  }
  return forward;
}

// Offers the variant's own backtrace field by reference. The text relies on the enclosing arm
// having bound the field as `backtrace`; for an `Option` field the inner binding shadows it, and
// `None` provides nothing.
TokenStream self_provide(const Field& backtrace, const Token& request) {
  if (field_is_option(backtrace)) {
    return quote::quote(
        "if let ::core::option::Option::Some ( backtrace ) = backtrace "
        "{ #request . provide_ref :: < ::marrowkit::__private21::Backtrace > ( backtrace ) ; }",
        request);
  }
  return quote::quote("#request . provide_ref :: < ::marrowkit::__private21::Backtrace > ( backtrace ) ;",
                      request);
}

// Writes one arm of `provide`. The order of the tests matters: the first rules out a null
// `backtrace`, which the later ones dereference. A variant without a backtrace field gets an empty
// arm even if it has a source.
void append_provide_arm(TokenStream& arms, const Token& type_ident, const Variant& variant,
                        const Token& request, Context& cx) {
  quote::Builder q(arms);
  const Field* backtrace = backtrace_field(variant.fields);
  const Field* source = source_field(variant.fields);
  if (backtrace == nullptr) {
    q.emit("#ty :: #variant { .. } => { }", type_ident, variant.ident);
  } else if (source != nullptr && backtrace->member == source->member) {
    // One field that is both: forward to it alone, whether it is marked or
    // found by its type, since a pattern cannot bind the field twice.
    q.emit(
        "#ty :: #variant { #member : source , .. } => "
        "{ use ::marrowkit::__private21::MarrowkitProvide as _ ; #forward }",
        type_ident, variant.ident, member_tokens(*source, cx), source_provide(*source, request, cx));
  } else if (source != nullptr && backtrace->attrs.backtrace == nullptr) {
    // The backtrace field here carries no attribute, so the source is asked as well. It comes
    // first because a `Request` keeps the first value provided: the source's backtrace wins over
    // this variant's own. A marked backtrace that is not the source takes the last case, which
    // provides it alone.
    q.emit(
        "#ty :: #variant { #backtrace_member : backtrace , #source_member : source , .. } => "
        "{ use ::marrowkit::__private21::MarrowkitProvide as _ ; #forward #own }",
        type_ident, variant.ident, member_tokens(*backtrace, cx), member_tokens(*source, cx),
        source_provide(*source, request, cx), self_provide(*backtrace, request));
  } else {
    q.emit("#ty :: #variant { #member : backtrace , .. } => { #own }", type_ident, variant.ident,
           member_tokens(*backtrace, cx), self_provide(*backtrace, request));
  }
}

// Writes one arm of `fmt`, binding the fields through `fields_pat` under the same names that
// `field_local` gives. A format string takes precedence, then a `fmt` path, and what remains is
// displayed as transparent.
void append_display_arm(TokenStream& arms, const Token& type_ident, const Variant& variant, Context& cx) {
  const quote::Builder q(arms);
  q.emit("#ty :: #variant #pat =>", type_ident, variant.ident, fields_pat(variant.fields, cx));
  if (variant.attrs.display) {
    const Display& display = *variant.attrs.display;
    if (display.displays_self) {
      // `append_display` then writes a function item ahead of the formatting expression, and a
      // match arm can hold both only inside a block.
      size_t group = arms.open_group(Delimiter::Brace, SpanId::call_site());
      append_display(arms, display);
      arms.close_group(group);
    } else {
      append_display(arms, display);
    }
  } else if (variant.attrs.fmt) {
    TokenStream locals;
    for (const Field& field : variant.fields) {
      locals.push(field_local(field.member, cx));
      locals.push_punct(',', Spacing::Alone, SpanId::call_site());
    }
    q.emit("#path ( #locals __formatter )", variant.attrs.fmt.path, locals);
  } else {
    TokenStream local;
    if (!variant.fields.empty()) local.push(field_local(variant.fields.front().member, cx));
    const SpanId transparent =
        variant.attrs.transparent ? variant.attrs.transparent.span : SpanId::call_site();
    append_transparent_display(arms, local, transparent, cx);
  }
  arms.push_punct(',', Spacing::Alone, SpanId::call_site());
}

// The bounds that displaying the variant's generic fields needs.
void insert_display_bounds(const Variant& variant, InferredBounds& display_bounds) {
  // A variant with a `fmt` path adds no bounds, since its fields are only passed on to the named
  // function.
  if (variant.attrs.display) {
    insert_field_display_bounds(display_bounds, &variant.attrs.display->field_traits, variant.fields);
  } else if (!variant.attrs.fmt) {
    insert_field_display_bounds(display_bounds, nullptr, variant.fields);
  }
}

void append_display_impl(TokenStream& out, const Enum& input, const Token& type_ident,
                         const TokenStream& impl_generics, const TokenStream& ty_generics, Context& cx) {
  // One import at the top of the `fmt` body serves all arms, so a single variant that needs the
  // adapter is enough to request it.
  bool uses_display_adapter = false;
  for (const Variant& variant : input.variants) {
    if (variant.attrs.display && variant.attrs.display->uses_display_adapter) uses_display_adapter = true;
  }
  TokenStream import;
  append_use_as_display(import, uses_display_adapter);
  TokenStream void_deref;
  // An enum without variants gives `match * self { }`. The star is needed because Rust accepts an
  // empty match only on an uninhabited type, and a reference does not count as one.
  if (input.variants.empty()) void_deref.push_punct('*', Spacing::Alone, SpanId::call_site());

  // The bounds come from the variants' field traits alone, so the arms are
  // written in place, inside the groups that the header opens.
  InferredBounds display_bounds;
  for (const Variant& variant : input.variants) insert_display_bounds(variant, display_bounds);
  const SpanId call_site = SpanId::call_site();
  const quote::Builder q(out);
  const size_t impl_body =
      open_display_impl(out, display_bounds, *input.generics, type_ident, impl_generics, ty_generics);
  q.emit("fn fmt ( & self , __formatter : & mut ::core::fmt::Formatter ) -> ::core::fmt::Result");
  const size_t fn_body = out.open_group(Delimiter::Brace, call_site);
  // The patterns bind fields that a message may not mention, and tuple fields get names such as
  // `_0` whose use clippy would report; hence the allowed lints.
  q.emit(
      "#import # [ allow ( unused_variables , deprecated , clippy::used_underscore_binding ) ] "
      "match #void_deref self",
      import, void_deref);
  const size_t arms = out.open_group(Delimiter::Brace, call_site);
  for (const Variant& variant : input.variants) append_display_arm(out, type_ident, variant, cx);
  out.close_group(arms);
  out.close_group(fn_body);
  out.close_group(impl_body);
}

}  // namespace enum_gen
}  // namespace

TokenStream impl_enum(const Enum& input, Context& cx) {
  const syntax::Generics& generics = *input.generics;
  Token type_ident = call_site_ident(input.ident, cx);
  TokenStream impl_generics, ty_generics;
  syntax::append_impl_generics(impl_generics, generics);
  syntax::append_ty_generics(ty_generics, generics);

  // Filled only by the source arms below, so that loop has to run before `append_error_impl`
  // writes the where clause. Without a source in the enum it stays empty at that point, and so
  // does `source_method`.
  InferredBounds error_bounds;
  TokenStream source_method;
  if (has_source(input)) {
    TokenStream arms;
    arms.reserve(32 * input.variants.size());
    for (const Variant& variant : input.variants) {
      enum_gen::append_source_arm(arms, type_ident, variant, error_bounds, cx);
    }
    source_method = quote::quote(
        "fn source ( & self ) -> ::core::option::Option < & ( dyn ::marrowkit::__private21::Error + 'static "
        ") > "
        "{ use ::marrowkit::__private21::AsDynError as _ ; # [ allow ( deprecated ) ] match self { #arms } }",
        arms);
  }
  TokenStream provide_method;
  // Without the feature `provide_method` stays empty, even if a variant has a backtrace field.
  if (has_backtrace(input) && cx.features.generic_member_access) {
    Token request = Token::ident("request", SpanId::call_site());
    TokenStream arms;
    arms.reserve(32 * input.variants.size());
    for (const Variant& variant : input.variants) {
      enum_gen::append_provide_arm(arms, type_ident, variant, request, cx);
    }
    provide_method = quote::quote(
        "fn provide < '_request > ( & '_request self , #request : & mut ::core::error::Request < '_request > "
        ") "
        "{ # [ allow ( deprecated ) ] match self { #arms } }",
        request, arms);
  }
  TokenStream out;
  // Room for the implementations of an enum whose variants have a few
  // fields, so that the buffer does not grow by steps.
  out.reserve(224 + 96 * input.variants.size());
  // Holds references to the locals above, and `from_impls` in turn refers to `header`, so all of
  // them must outlive the last `append`.
  const ImplHeader header{generics, type_ident, impl_generics, ty_generics};
  append_error_impl(out, header, error_bounds, source_method, provide_method);
  if (has_display(input)) {
    enum_gen::append_display_impl(out, input, type_ident, impl_generics, ty_generics, cx);
  }
  FromImpls from_impls(out, header, cx);
  // Variants are passed without a test here; `append` writes a conversion only for one that has a
  // `#[from]` field.
  for (const Variant& variant : input.variants) from_impls.append(&variant.ident, variant.fields);
  return out;
}

}  // namespace marrowkit::derive
