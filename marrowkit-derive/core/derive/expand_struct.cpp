#include "derive/expand.h"
#include "derive/generics.h"
#include "derive/prop.h"
#include "quote/quote.h"
#include "syntax/parse.h"

namespace marrowkit::derive {

namespace {
namespace struct_gen {

using quote::arg;

TokenStream source_method(const Struct& input, const Field* source, InferredBounds& error_bounds,
                          Context& cx) {
  TokenStream body;
  if (input.attrs.transparent && !input.fields.empty()) {
    const Field& only = input.fields.front();
    if (only.contains_generic) error_bounds.insert(*only.ty, quote::quote("::marrowkit::__private21::Error"));
    const SpanId transparent = cx.spans.at_call_site(input.attrs.transparent->span);
    TokenStream dyn_error;
    append_dyn_error(
        dyn_error, SourceRole::Transparent, Receiver::InPlace,
        quote::quote_spanned(transparent, "self . #member", {arg("member", member_tokens(only, cx))}),
        transparent, cx);
    body = quote::quote_spanned(transparent, "::marrowkit::__private21::Error::source ( #dyn_error )",
                                {arg("dyn_error", dyn_error)});
  } else if (source != nullptr) {
    if (source->contains_generic) {
      error_bounds.insert(unoptional_type(*source->ty),
                          quote::quote("::marrowkit::__private21::Error + 'static"));
    }
    // An Option-typed source is its `as_ref ( ) ?`, at the member.
    const SpanId location = cx.spans.at_call_site(source_span(*source));
    TokenStream receiver =
        quote::quote_spanned(location, "self . #member", {arg("member", member_tokens(*source, cx))});
    const bool option = field_is_option(*source);
    if (option) quote::Builder(receiver).located_at(cx.spans, source->member.span()).emit(". as_ref ( ) ?");
    TokenStream dyn_error;
    append_dyn_error(dyn_error, source_role(*source), option ? Receiver::ByReference : Receiver::InPlace,
                     receiver, location, cx);
    body = quote::quote("::core::option::Option::Some ( #dyn_error )", {arg("dyn_error", dyn_error)});
  } else {
    return {};
  }
  return quote::quote(
      "# [ allow ( deprecated ) ] fn source ( & self ) -> ::core::option::Option < & ( dyn "
      "::marrowkit::__private21::Error + 'static ) "
      "> "
      "{ use ::marrowkit::__private21::AsDynError as _ ; #body }",
      {arg("body", body)});
}

TokenStream provide_method(const Field* source, const Field& backtrace, Context& cx) {
  Token request = Token::ident("request", SpanId::call_site());
  TokenStream body;
  body.reserve(64);
  quote::Builder q(body);
  if (source != nullptr) {
    q.emit("use ::marrowkit::__private21::MarrowkitProvide as _ ;");
    TokenStream member = member_tokens(*source, cx);
    const SpanId at_member = source->member.span();
    if (field_is_option(*source)) {
      TokenStream forward;
      append_provide_forwarding(forward, Receiver::ByReference, quote::quote("source"), request, at_member,
                                cx);
      q.located_at(cx.spans, at_member)
          .emit("if let ::core::option::Option::Some ( source ) = & self . #member { #forward }",
                {arg("member", member), arg("forward", forward)});
    } else {
      append_provide_forwarding(body, Receiver::InPlace,
                                quote::quote("self . #member", {arg("member", member)}), request, at_member,
                                cx);
    }
  }
  if (source == nullptr || !(backtrace.member == source->member)) {
    TokenStream member = member_tokens(backtrace, cx);
    if (field_is_option(backtrace)) {
      q.emit(
          "if let ::core::option::Option::Some ( backtrace ) = & self . #member "
          "{ #request . provide_ref :: < ::marrowkit::__private21::Backtrace > ( backtrace ) ; }",
          {arg("member", member), arg("request", request)});
    } else {
      q.emit("#request . provide_ref :: < ::marrowkit::__private21::Backtrace > ( & self . #member ) ;",
             {arg("member", member), arg("request", request)});
    }
  }
  return quote::quote(
      "# [ allow ( deprecated ) ] "
      "fn provide < '_request > ( & '_request self , #request : & mut ::core::error::Request < '_request > ) "
      "{ #body }",
      {arg("request", request), arg("body", body)});
}

void append_display_impl(TokenStream& out, const Struct& input, const Token& type_ident,
                         const TokenStream& impl_generics, const TokenStream& ty_generics, Context& cx) {
  const FieldTraits* field_traits = nullptr;
  const FieldTraits transparent_traits{{0, Trait::Display}};
  const bool transparent = input.attrs.transparent && !input.fields.empty();
  if (transparent) {
    field_traits = &transparent_traits;
  } else if (input.attrs.display) {
    field_traits = &input.attrs.display->field_traits;
  } else {
    return;
  }

  InferredBounds display_bounds;
  for (const auto& [index, trait] : *field_traits) {
    if (index < input.fields.size() && input.fields[index].contains_generic) {
      display_bounds.insert(*input.fields[index].ty, trait);
    }
  }
  // The bounds come from the field traits alone, so the body is written in
  // place after the header rather than into a stream of its own.
  const quote::Builder q(out);
  q.emit(
      "# [ allow ( unused_qualifications #bound_lints ) ] # [ automatically_derived ] "
      "impl #impl_generics ::core::fmt::Display for #ty #ty_generics #where_clause",
      {arg("bound_lints", display_bounds.repeated_bound_lints(*input.generics)),
       arg("impl_generics", impl_generics), arg("ty", type_ident), arg("ty_generics", ty_generics),
       arg("where_clause", display_bounds.augment_where_clause(*input.generics))});
  const size_t impl_body = out.open_group(Delimiter::Brace, SpanId::call_site());
  // A transparent display reads the field itself; any other reads it through
  // the pattern, whose `let` allows `deprecated`.
  TokenStream field_lints;
  if (transparent) field_lints = quote::quote("deprecated ,");
  q.emit(
      "# [ allow ( #field_lints clippy::used_underscore_binding ) ] "
      "fn fmt ( & self , __formatter : & mut ::core::fmt::Formatter ) -> ::core::fmt::Result",
      {arg("field_lints", field_lints)});
  const size_t fn_body = out.open_group(Delimiter::Brace, SpanId::call_site());
  if (transparent) {
    append_transparent_display(
        out, quote::quote("& self . #member", {arg("member", member_tokens(input.fields.front(), cx))}),
        input.attrs.transparent->span, cx);
  } else {
    const Display& display = *input.attrs.display;
    append_use_as_display(out, display.uses_display_adapter);
    q.emit("# [ allow ( unused_variables , deprecated ) ] let Self #pat = self ;",
           {arg("pat", fields_pat(input.fields, cx))});
    append_display(out, display);
  }
  out.close_group(fn_body);
  out.close_group(impl_body);
}

}  // namespace struct_gen
}  // namespace

void append_from_impl(TokenStream& out, const syntax::Generics& generics, const Token& type_ident,
                      const Token* variant, const Vec<Field>& fields, Context& cx) {
  using quote::arg;
  const Field* from = from_field(fields);
  if (from == nullptr || !from->attrs.from) return;
  // The impl points at the `#[from]` mark, so that a conflicting impl is
  // reported there.
  const SpanId from_span = cx.spans.at_call_site(from->attrs.from->span);
  Token source = Token::ident("source", from_span);
  TokenStream from_ty = unoptional_type(*from->ty);

  TokenStream lifetime_lints;
  if (generics.has_lifetime_params()) {
    lifetime_lints = quote::quote("clippy::elidable_lifetime_names , clippy::needless_lifetimes ,");
  }
  TokenStream impl_generics, ty_generics, where_clause;
  syntax::append_impl_generics(impl_generics, generics);
  syntax::append_ty_generics(ty_generics, generics);
  syntax::append_where_clause(where_clause, generics);

  quote::Builder q(out);
  q.emit("# [ allow ( deprecated , unused_qualifications , #lifetime_lints ) ]",
         {arg("lifetime_lints", lifetime_lints)});
  q.spanned(from_span).emit(
      "# [ automatically_derived ] impl #impl_generics ::core::convert::From < #from_ty > "
      "for #ty #ty_generics #where_clause",
      {arg("impl_generics", impl_generics), arg("from_ty", from_ty), arg("ty", type_ident),
       arg("ty_generics", ty_generics), arg("where_clause", where_clause)});
  // The impl's braces take the attribute's span, the method inside keeps the call site.
  const size_t impl_body = out.open_group(Delimiter::Brace, from_span);
  q.emit("# [ allow ( clippy::redundant_field_names ) ] fn from ( #source : #from_ty ) -> Self",
         {arg("source", source), arg("from_ty", from_ty)});
  const size_t fn_body = out.open_group(Delimiter::Brace, SpanId::call_site());
  out.push(type_ident);
  if (variant != nullptr) {
    out.push_puncts("::", SpanId::call_site());
    out.push(*variant);
  }
  append_from_initializer(out, *from, distinct_backtrace_field(fields), source, cx);
  out.close_group(fn_body);
  out.close_group(impl_body);
}

TokenStream impl_struct(Struct input, Context& cx) {
  using quote::arg;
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
  if (backtrace != nullptr && cx.features.generic_member_access) {
    provide_method = struct_gen::provide_method(source, *backtrace, cx);
  }
  TokenStream out;
  // Room for the three implementations of a struct with a few fields, so
  // that the buffer does not grow by steps.
  out.reserve(320);
  append_error_impl(out, {generics, type_ident, impl_generics, ty_generics}, error_bounds, source_method,
                    provide_method);
  struct_gen::append_display_impl(out, input, type_ident, impl_generics, ty_generics, cx);
  append_from_impl(out, generics, type_ident, nullptr, input.fields, cx);
  return out;
}

}  // namespace marrowkit::derive
