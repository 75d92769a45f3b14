/*
 * Generates the error, Display and From impls for a struct. impl_struct first builds the `source`
 * and `provide` methods as separate streams, then writes the impls one after another into a single
 * output. The source method also records the bounds it needs in `error_bounds`, so it has to run
 * before the error impl's header turns them into a where clause. Display keeps its own bounds,
 * gathered from the fields its format uses, before its header is opened. Transparent structs take
 * a separate path in both, forwarding to their first field.
 */
#include "derive/expand.h"
#include "derive/generics.h"
#include "derive/prop.h"
#include "quote/quote.h"
#include "syntax/parse.h"

namespace marrowkit::derive {

namespace {
namespace struct_gen {

// Besides returning the method, this adds the source's bound to `error_bounds`. With no source it
// returns an empty stream, and the error trait's default `source`, which gives None, applies.
TokenStream source_method(const Struct& input, const Field* source, InferredBounds& error_bounds,
                          Context& cx) {
  TokenStream body;
  // Transparency is tested first, so it wins over a source field.
  if (input.attrs.transparent && !input.fields.empty()) {
    const Field& only = input.fields.front();
    insert_source_bound(error_bounds, only, /*transparent=*/true);
    const SpanId transparent = cx.spans.at_call_site(input.attrs.transparent.span);
    TokenStream dyn_error;
    append_dyn_error(dyn_error, SourceRole::Transparent, Receiver::InPlace,
                     quote::quote_spanned(transparent, "self . #member", member_tokens(only, cx)),
                     transparent, cx);
    // Asks the inner error for its own source instead of returning the inner error itself, so the
    // wrapper adds no extra link to the chain. That call already yields an Option, hence no `Some`
    // around it.
    body = quote::quote_spanned(transparent, "::marrowkit::__private21::Error::source ( #dyn_error )",
                                dyn_error);
  } else if (source != nullptr) {
    insert_source_bound(error_bounds, *source, /*transparent=*/false);
    const SpanId location = cx.spans.at_call_site(source_span(*source));
    TokenStream receiver = quote::quote_spanned(location, "self . #member", member_tokens(*source, cx));
    // May extend `receiver` to `self . source . as_ref ( ) ?`, so it must run before the receiver
    // is used below. Its result picks the constructor: a `_ref` one for the reference that `?`
    // leaves, an in-place one otherwise.
    const bool option = append_as_ref_if_option(receiver, *source, cx);
    TokenStream dyn_error;
    append_dyn_error(dyn_error, source_role(*source), option ? Receiver::ByReference : Receiver::InPlace,
                     receiver, location, cx);
    body = quote::quote("::core::option::Option::Some ( #dyn_error )", dyn_error);
  } else {
    return {};
  }
  // The import of AsDynError sits at the head of the body because both branches above end in a
  // call to `as_dyn_error`.
  return quote::quote(
      "# [ allow ( deprecated ) ] fn source ( & self ) -> ::core::option::Option < & ( dyn "
      "::marrowkit::__private21::Error + 'static ) "
      "> "
      "{ use ::marrowkit::__private21::AsDynError as _ ; #body }",
      body);
}

// The source is offered the request before this struct's own backtrace. A Request keeps the first
// value that satisfies it, so a backtrace deeper in the chain takes precedence over the one held
// here.
TokenStream provide_method(const Field* source, const Field& backtrace, Context& cx) {
  Token request = Token::ident("request", SpanId::call_site());
  TokenStream body;
  body.reserve(64);
  // `q` and append_provide_forwarding both write to `body`, so their calls must stay in the order
  // of the generated statements.
  quote::Builder q(body);
  if (source != nullptr) {
    q.emit("use ::marrowkit::__private21::MarrowkitProvide as _ ;");
    TokenStream member = member_tokens(*source, cx);
    const SpanId at_member = source->member.span();
    if (field_is_option(*source)) {
      // Built apart because it is nested inside the `if let` template. The pattern matches on `&
      // self . #member`, so `source` is already a reference and goes in as ByReference.
      TokenStream forward;
      append_provide_forwarding(forward, Receiver::ByReference, quote::quote("source"), request, at_member,
                                cx);
      q.located_at(cx.spans, at_member)
          .emit("if let ::core::option::Option::Some ( source ) = & self . #member { #forward }", member,
                forward);
    } else {
      append_provide_forwarding(body, Receiver::InPlace, quote::quote("self . #member", member), request,
                                at_member, cx);
    }
  }
  // When one field is both source and backtrace, forwarding has already covered it, and a second
  // statement would provide the same field again.
  if (source == nullptr || !(backtrace.member == source->member)) {
    TokenStream member = member_tokens(backtrace, cx);
    if (field_is_option(backtrace)) {
      q.emit(
          "if let ::core::option::Option::Some ( backtrace ) = & self . #member "
          "{ #request . provide_ref :: < ::marrowkit::__private21::Backtrace > ( backtrace ) ; }",
          member, request);
    } else {
      // The explicit `Backtrace` type argument lets a field such as `Arc<Backtrace>` coerce
      // through Deref to the reference asked for.
      q.emit("#request . provide_ref :: < ::marrowkit::__private21::Backtrace > ( & self . #member ) ;",
             request, member);
    }
  }
  return quote::quote(
      "# [ allow ( deprecated ) ] "
      "fn provide < '_request > ( & '_request self , #request : & mut ::core::error::Request < '_request > ) "
      "{ #body }",
      request, body);
}

// Writes nothing when the struct is neither transparent nor given a display format, which leaves
// Display to be implemented by hand.
void append_display_impl(TokenStream& out, const Struct& input, const Token& type_ident,
                         const TokenStream& impl_generics, const TokenStream& ty_generics, Context& cx) {
  const bool transparent = input.attrs.transparent && !input.fields.empty();
  // Past this check a struct that is not transparent has a display, which the dereferences of
  // `input.attrs.display` below depend on.
  if (!transparent && !input.attrs.display) return;

  InferredBounds display_bounds;
  // Null traits select the transparent rule, a Display bound on the first field. Otherwise the
  // bounds follow the recorded placeholders.
  insert_field_display_bounds(display_bounds, transparent ? nullptr : &input.attrs.display->field_traits,
                              input.fields);
  // A transparent display reads the field itself; any other reads it through
  // the pattern, whose `let` allows `deprecated`.
  TokenStream field_lints;
  if (transparent) field_lints = quote::quote("deprecated ,");
  // The bounds come from the field traits alone, so the body is written in
  // place, inside the groups that the header opens.
  const SpanId call_site = SpanId::call_site();
  const quote::Builder q(out);
  const size_t impl_body =
      open_display_impl(out, display_bounds, *input.generics, type_ident, impl_generics, ty_generics);
  q.emit(
      "# [ allow ( #field_lints clippy::used_underscore_binding ) ] "
      "fn fmt ( & self , __formatter : & mut ::core::fmt::Formatter ) -> ::core::fmt::Result",
      field_lints);
  const size_t fn_body = out.open_group(Delimiter::Brace, call_site);
  if (transparent) {
    append_transparent_display(out, quote::quote("& self . #member", member_tokens(input.fields.front(), cx)),
                               input.attrs.transparent.span, cx);
  } else {
    const Display& display = *input.attrs.display;
    append_use_as_display(out, display.uses_display_adapter);
    // Matching `self` by pattern binds the fields as references under the locals that the format's
    // bindings refer to. Fields the format does not mention are bound too, so unused variables are
    // allowed.
    q.emit("# [ allow ( unused_variables , deprecated ) ] let Self #pat = self ;",
           fields_pat(input.fields, cx));
    append_display(out, display);
  }
  // Groups close innermost first: the function body, then the impl opened by open_display_impl.
  out.close_group(fn_body);
  out.close_group(impl_body);
}

}  // namespace struct_gen
}  // namespace

TokenStream impl_struct(const Struct& input, Context& cx) {
  const syntax::Generics& generics = *input.generics;
  Token type_ident = call_site_ident(input.ident, cx);
  TokenStream impl_generics, ty_generics;
  syntax::append_impl_generics(impl_generics, generics);
  syntax::append_ty_generics(ty_generics, generics);

  InferredBounds error_bounds;
  const Field* source = source_field(input.fields);
  TokenStream source_method = struct_gen::source_method(input, source, error_bounds, cx);
  TokenStream provide_method;
  const Field* backtrace = backtrace_field(input.fields);
  // Without this feature no `provide` is written, since its signature names
  // `core::error::Request`. The stream stays empty and adds nothing to the error impl.
  if (backtrace != nullptr && cx.features.generic_member_access) {
    provide_method = struct_gen::provide_method(source, *backtrace, cx);
  }
  TokenStream out;
  // Room for the three implementations of a struct with a few fields, so
  // that the buffer does not grow by steps.
  out.reserve(320);
  const ImplHeader header{generics, type_ident, impl_generics, ty_generics};
  append_error_impl(out, header, error_bounds, source_method, provide_method);
  struct_gen::append_display_impl(out, input, type_ident, impl_generics, ty_generics, cx);
  // The null variant makes the constructor plain `Type { ... }` with no `:: Variant` part. Nothing
  // is written unless a field carries the from attribute.
  FromImpls(out, header, cx).append(nullptr, input.fields);
  return out;
}

}  // namespace marrowkit::derive
