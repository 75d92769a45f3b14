#include "derive/expand.h"
#include "derive/generics.h"
#include "derive/prop.h"
#include "quote/quote.h"
#include "syntax/parse.h"

namespace marrowkit::derive {

namespace {
namespace enum_gen {

using quote::arg;

// What every arm starts with: `Type :: Variant`.
TokenStream variant_path(const Token& type_ident, const Variant& variant) {
  return quote::quote("#ty :: #variant", {arg("ty", type_ident), arg("variant", variant.ident)});
}

void append_source_arm(TokenStream& arms, const Token& type_ident, const Variant& variant,
                       InferredBounds& error_bounds, Context& cx) {
  quote::Builder q(arms);
  TokenStream path = variant_path(type_ident, variant);
  if (variant.attrs.transparent && !variant.fields.empty()) {
    const Field& only = variant.fields.front();
    if (only.contains_generic) error_bounds.insert(*only.ty, quote::quote("::marrowkit::__private21::Error"));
    TokenStream transparent_source =
        quote::quote_spanned(variant.attrs.transparent->span,
                             "::marrowkit::__private21::Error::source ( transparent . as_dyn_error ( ) )");
    q.emit("#path { #member : transparent } => #transparent_source ,",
           {arg("path", path), arg("member", member_tokens(only, cx)),
            arg("transparent_source", transparent_source)});
  } else if (const Field* source = source_field(variant.fields)) {
    if (source->contains_generic) {
      error_bounds.insert(unoptional_type(*source->ty),
                          quote::quote("::marrowkit::__private21::Error + 'static"));
    }
    TokenStream as_ref;
    if (field_is_option(*source)) as_ref = quote::quote_spanned(source->member.span(), ". as_ref ( ) ?");
    TokenStream dyn_suffix = quote::quote_spanned(source_span(*source), ". as_dyn_error ( )");
    q.emit("#path { #member : source , .. } => ::core::option::Option::Some ( source #as_ref #dyn_suffix ) ,",
           {arg("path", path), arg("member", member_tokens(*source, cx)), arg("as_ref", as_ref),
            arg("dyn_suffix", dyn_suffix)});
  } else {
    q.emit("#path { .. } => ::core::option::Option::None ,", {arg("path", path)});
  }
}

TokenStream source_provide(const Field& source, const Token& request) {
  Token binding = Token::ident("source", SpanId::call_site());
  if (field_is_option(source)) {
    return quote::quote_spanned(source.member.span(),
                                "if let ::core::option::Option::Some ( source ) = #binding "
                                "{ source . marrowkit_provide ( #request ) ; }",
                                {arg("binding", binding), arg("request", request)});
  }
  return quote::quote_spanned(source.member.span(), "#binding . marrowkit_provide ( #request ) ;",
                              {arg("binding", binding), arg("request", request)});
}

TokenStream self_provide(const Field& backtrace, const Token& request) {
  if (field_is_option(backtrace)) {
    return quote::quote(
        "if let ::core::option::Option::Some ( backtrace ) = backtrace "
        "{ #request . provide_ref :: < ::marrowkit::__private21::Backtrace > ( backtrace ) ; }",
        {arg("request", request)});
  }
  return quote::quote("#request . provide_ref :: < ::marrowkit::__private21::Backtrace > ( backtrace ) ;",
                      {arg("request", request)});
}

void append_provide_arm(TokenStream& arms, const Token& type_ident, const Variant& variant,
                        const Token& request, Context& cx) {
  quote::Builder q(arms);
  TokenStream path = variant_path(type_ident, variant);
  const Field* backtrace = backtrace_field(variant.fields);
  const Field* source = source_field(variant.fields);
  if (backtrace == nullptr) {
    q.emit("#path { .. } => { }", {arg("path", path)});
  } else if (source != nullptr && backtrace->member == source->member) {
    // One field that is both: forward to it alone, whether it is marked or
    // found by its type, since a pattern cannot bind the field twice.
    q.emit(
        "#path { #member : source , .. } => { use ::marrowkit::__private21::MarrowkitProvide as _ ; #forward "
        "}",
        {arg("path", path), arg("member", member_tokens(*source, cx)),
         arg("forward", source_provide(*source, request))});
  } else if (source != nullptr && backtrace->attrs.backtrace == nullptr) {
    q.emit(
        "#path { #backtrace_member : backtrace , #source_member : source , .. } => "
        "{ use ::marrowkit::__private21::MarrowkitProvide as _ ; #forward #own }",
        {arg("path", path), arg("backtrace_member", member_tokens(*backtrace, cx)),
         arg("source_member", member_tokens(*source, cx)), arg("forward", source_provide(*source, request)),
         arg("own", self_provide(*backtrace, request))});
  } else {
    q.emit("#path { #member : backtrace , .. } => { #own }",
           {arg("path", path), arg("member", member_tokens(*backtrace, cx)),
            arg("own", self_provide(*backtrace, request))});
  }
}

void append_display_arm(TokenStream& arms, const Token& type_ident, const Variant& variant,
                        InferredBounds& display_bounds, Context& cx) {
  TokenStream body;
  const FieldTraits* field_traits = nullptr;
  const FieldTraits transparent_traits{{0, Trait::Display}};
  if (variant.attrs.display) {
    const Display& display = *variant.attrs.display;
    field_traits = &display.field_traits;
    if (display.displays_self) {
      size_t group = body.open_group(Delimiter::Brace, SpanId::call_site());
      append_display(body, display);
      body.close_group(group);
    } else {
      append_display(body, display);
    }
  } else if (variant.attrs.fmt) {
    TokenStream locals;
    for (const Field& field : variant.fields) {
      locals.push(field_local(field.member, cx));
      locals.push_punct(',', Spacing::Alone, SpanId::call_site());
    }
    body = quote::quote("#path ( #locals __formatter )",
                        {arg("path", variant.attrs.fmt->path), arg("locals", locals)});
  } else {
    field_traits = &transparent_traits;
    TokenStream local;
    if (!variant.fields.empty()) local.push(field_local(variant.fields.front().member, cx));
    body = quote::quote("::core::fmt::Display::fmt ( #local , __formatter )", {arg("local", local)});
  }
  quote::Builder(arms).emit("#path #pat => #body ,",
                            {arg("path", variant_path(type_ident, variant)),
                             arg("pat", fields_pat(variant.fields, cx)), arg("body", body)});
  if (field_traits == nullptr) return;
  for (const auto& [index, trait] : *field_traits) {
    if (index < variant.fields.size() && variant.fields[index].contains_generic) {
      display_bounds.insert(*variant.fields[index].ty, trait);
    }
  }
}

TokenStream display_impl(const Enum& input, const Token& type_ident, const TokenStream& impl_generics,
                         const TokenStream& ty_generics, Context& cx) {
  bool uses_display_adapter = false;
  for (const Variant& variant : input.variants) {
    if (variant.attrs.display && variant.attrs.display->uses_display_adapter) uses_display_adapter = true;
  }
  TokenStream import;
  append_use_as_display(import, uses_display_adapter);
  TokenStream void_deref;
  if (input.variants.empty()) void_deref.push_punct('*', Spacing::Alone, SpanId::call_site());

  InferredBounds display_bounds;
  TokenStream arms;
  for (const Variant& variant : input.variants) {
    append_display_arm(arms, type_ident, variant, display_bounds, cx);
  }
  return quote::quote(
      "# [ allow ( unused_qualifications ) ] # [ automatically_derived ] "
      "impl #impl_generics ::core::fmt::Display for #ty #ty_generics #where_clause { "
      "fn fmt ( & self , __formatter : & mut ::core::fmt::Formatter ) -> ::core::fmt::Result { #import "
      "# [ allow ( unused_variables , deprecated , clippy::used_underscore_binding ) ] "
      "match #void_deref self { #arms } } }",
      {arg("impl_generics", impl_generics), arg("ty", type_ident), arg("ty_generics", ty_generics),
       arg("where_clause", display_bounds.augment_where_clause(*input.generics)), arg("import", import),
       arg("void_deref", void_deref), arg("arms", arms)});
}

}  // namespace enum_gen
}  // namespace

TokenStream impl_enum(Enum input, Context& cx) {
  using quote::arg;
  const syntax::Generics& generics = *input.generics;
  Token type_ident = call_site_ident(input.ident, cx);
  TokenStream impl_generics, ty_generics;
  syntax::append_impl_generics(impl_generics, generics);
  syntax::append_ty_generics(ty_generics, generics);

  InferredBounds error_bounds;
  TokenStream source_method;
  if (has_source(input)) {
    TokenStream arms;
    for (const Variant& variant : input.variants) {
      enum_gen::append_source_arm(arms, type_ident, variant, error_bounds, cx);
    }
    source_method = quote::quote(
        "fn source ( & self ) -> ::core::option::Option < & ( dyn ::marrowkit::__private21::Error + 'static "
        ") > "
        "{ use ::marrowkit::__private21::AsDynError as _ ; # [ allow ( deprecated ) ] match self { #arms } }",
        {arg("arms", arms)});
  }
  TokenStream provide_method;
  if (has_backtrace(input) && cx.features.generic_member_access) {
    Token request = Token::ident("request", SpanId::call_site());
    TokenStream arms;
    for (const Variant& variant : input.variants) {
      enum_gen::append_provide_arm(arms, type_ident, variant, request, cx);
    }
    provide_method = quote::quote(
        "fn provide < '_request > ( & '_request self , #request : & mut ::core::error::Request < '_request > "
        ") "
        "{ # [ allow ( deprecated ) ] match self { #arms } }",
        {arg("request", request), arg("arms", arms)});
  }
  TokenStream display_impl;
  if (has_display(input)) {
    display_impl = enum_gen::display_impl(input, type_ident, impl_generics, ty_generics, cx);
  }
  TokenStream from_impls;
  for (const Variant& variant : input.variants) {
    append_from_impl(from_impls, generics, type_ident, &variant.ident, variant.fields, cx);
  }
  TokenStream out = error_impl({generics, type_ident, impl_generics, ty_generics}, error_bounds,
                               source_method, provide_method);
  out.append(display_impl);
  out.append(from_impls);
  return out;
}

}  // namespace marrowkit::derive
