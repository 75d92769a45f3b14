#pragma once

#include "base/optional.h"

#include "derive/ast.h"
#include "derive/prop.h"
#include "syntax/error.h"
#include "syntax/nodes.h"
#include "token/context.h"

namespace marrowkit::derive {

// The derive's whole output for a parsed declaration: the implementations, or
// a compile error followed by the fallback implementations.
TokenStream derive(const syntax::DeriveInput& node, Context& cx);
// The implementations alone, into empty `out`, or the error that the
// fallback follows.
syntax::Status try_expand(const syntax::DeriveInput& node, Context& cx, TokenStream& out);

// The type's name at its own location, resolving names at the call site.
Token call_site_ident(const Token& ident, Context& cx);
// The runtime module's path segment `__private21`, always at the call site.
void append_private(TokenStream& out);

TokenStream impl_struct(const Struct& input, Context& cx);
TokenStream impl_enum(const Enum& input, Context& cx);

class InferredBounds;

// What every implementation header of one declaration repeats.
struct ImplHeader {
  const syntax::Generics& generics;
  const Token& type_ident;
  const TokenStream& impl_generics;
  const TokenStream& ty_generics;
};

// Appends the error trait's implementation around the given methods, with the
// error bounds (completed by the `Self` bounds) as its where clause.
void append_error_impl(TokenStream& out, const ImplHeader& header, InferredBounds& error_bounds,
                       const TokenStream& source_method, const TokenStream& provide_method);

// Appends the `From` conversions of one declaration, one for each variant
// (or the struct) with a `#[from]` field; the pieces their headers share are
// made once, for the first.
class FromImpls {
 public:
  FromImpls(TokenStream& out, const ImplHeader& header, Context& cx);
  ~FromImpls();  // out of line, compiled in one unit only
  // `variant` names the enum variant the conversion constructs, or is null
  // for a struct.
  void append(const Token* variant, const Vec<Field>& fields);

 private:
  TokenStream& out_;
  const ImplHeader& header_;
  Context& cx_;
  bool has_shared_parts_ = false;
  TokenStream where_clause_;
  TokenStream lifetime_lints_;
};

// Writes the attributes and header of a Display impl, whose where clause adds
// `bounds` to the declared one, and opens its body; returns the body's group,
// for the caller to close once it has written the `fmt` method.
size_t open_display_impl(TokenStream& out, const InferredBounds& bounds, const syntax::Generics& generics,
                         const Token& type_ident, const TokenStream& impl_generics,
                         const TokenStream& ty_generics);

// Inserts the bounds that displaying generic fields needs: the traits that
// `traits` applies to them, or Display for the first field where `traits` is
// null (a transparent display).
void insert_field_display_bounds(InferredBounds& bounds, const FieldTraits* traits, const Vec<Field>& fields);

// Inserts the bound that `source()` needs of a generic source field: a
// transparent one is an `Error` itself, any other (its `T`, if an Option)
// becomes a `dyn Error + 'static`.
void insert_source_bound(InferredBounds& bounds, const Field& source, bool transparent);
// Appends `. as_ref ( ) ?`, at the member, to the receiver of an Option-typed
// source; whether it did.
bool append_as_ref_if_option(TokenStream& receiver, const Field& source, Context& cx);

// Destructuring pattern `{ a, b }`, `( _0, _1 )` or `{ }`.
TokenStream fields_pat(const Vec<Field>& fields, Context& cx);
// Appends `{ member: source, backtrace: ... , }` for a generated From conversion.
void append_from_initializer(TokenStream& out, const Field& from, const Field* backtrace,
                             const Token& source_var, Context& cx);
// The name a pattern binds a field to: its local identifier, or `_N` for tuple field N.
Token field_local(const MemberUnraw& member, Context& cx);
// The `T` of `Option<T>`, perhaps inside a macro's invisible groups; null for any other type.
const syntax::Type* type_parameter_of_option(const syntax::Type& ty);
bool type_is_option(const syntax::Type& ty);
// The field's member as tokens: `name` or the tuple index.
TokenStream member_tokens(const Field& field, Context& cx);
bool field_is_option(const Field& field);
TokenStream unoptional_type(const syntax::Type& ty);

// How a source is written as the error that `source()` returns.
enum class Receiver : uint8_t {
  // A field in place, such as `self . cause`, which the expression borrows.
  InPlace,
  // A reference to the source, such as a match binding or `x . as_ref ( ) ?`.
  ByReference,
};
// Appends `::marrowkit::__private21::<role's constructor> ( [&] receiver ) .
// marrowkit_source ( ) . as_dyn_error ( )`, located at `location`. It resolves
// as `receiver . as_dyn_error ( )` would; for a source that is no error, the
// compiler's message, at `location`, says that `role` made it the source.
void append_dyn_error(TokenStream& out, SourceRole role, Receiver receiver, const TokenStream& tokens,
                      SpanId location, Context& cx);

// Appends `::marrowkit::__private21::provided_source ( [&] receiver ) .
// marrowkit_source ( ) . marrowkit_provide ( request ) ;`, located at
// `location`: `provide` forwarded to the error that `source()` returns,
// without a second error for a source that is no error.
void append_provide_forwarding(TokenStream& out, Receiver receiver, const TokenStream& tokens,
                               const Token& request, SpanId location, Context& cx);

// Appends `::marrowkit::__private21::transparent_display ( field ) .
// marrowkit_fmt ( __formatter )`, which is `Display::fmt` of the field; for a
// field that is not `Display`, the compiler's message, at `transparent`, is
// that of a transparent source that is no error.
void append_transparent_display(TokenStream& out, const TokenStream& field, SpanId transparent, Context& cx);

}  // namespace marrowkit::derive
