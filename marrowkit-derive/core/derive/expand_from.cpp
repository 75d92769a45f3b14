#include "derive/expand.h"
#include "derive/prop.h"
#include "quote/quote.h"
#include "syntax/parse.h"

namespace marrowkit::derive {

FromImpls::FromImpls(TokenStream& out, const ImplHeader& header, Context& cx)
    : out_(out), header_(header), cx_(cx) {}

FromImpls::~FromImpls() = default;

void FromImpls::append(const Token* variant, const Vec<Field>& fields) {
  const Field* from = from_field(fields);
  if (from == nullptr || !from->attrs.from) return;
  if (!has_shared_parts_) {
    syntax::append_where_clause(where_clause_, header_.generics);
    if (header_.generics.has_lifetime_params())
      lifetime_lints_ = quote::quote("clippy::elidable_lifetime_names , clippy::needless_lifetimes ,");
    has_shared_parts_ = true;
  }
  // The impl points at the `#[from]` mark, so that a conflicting impl is
  // reported there; the attribute before it and the method inside keep the
  // call site.
  const SpanId from_span = cx_.spans.at_call_site(from->attrs.from.span);
  const Token source = Token::ident("source", from_span);
  const TokenStream from_ty = unoptional_type(*from->ty);
  const quote::Builder q(out_);
  q.emit("# [ allow ( deprecated , unused_qualifications , #lifetime_lints ) ]", lifetime_lints_);
  q.spanned(from_span).emit(
      "# [ automatically_derived ] impl #impl_generics ::core::convert::From < #from_ty > "
      "for #ty #ty_generics #where_clause",
      header_.impl_generics, from_ty, header_.type_ident, header_.ty_generics, where_clause_);
  // The method and its value are written in place, inside the groups opened here.
  const size_t impl_body = out_.open_group(Delimiter::Brace, from_span);
  q.emit("# [ allow ( clippy::redundant_field_names ) ] fn from ( #source : #from_ty ) -> Self", source,
         from_ty);
  const size_t fn_body = out_.open_group(Delimiter::Brace, SpanId::call_site());
  out_.push(header_.type_ident);
  if (variant != nullptr) q.emit(":: #variant", *variant);
  append_from_initializer(out_, *from, distinct_backtrace_field(fields), source, cx_);
  out_.close_group(fn_body);
  out_.close_group(impl_body);
}

}  // namespace marrowkit::derive
