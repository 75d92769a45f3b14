/*
 * Builds the token fragments that the derive's impls share: field locals and patterns, source and
 * backtrace expressions, inferred bounds and the initializer of a `From` value. Most functions
 * append to a stream the caller owns, so the order of calls is the order of the generated Rust. A
 * source expression passes from append_as_ref_if_option, which may turn it into a reference, to
 * append_dyn_error, whose Receiver argument has to agree with that result. Whether a field is
 * optional is judged from its written type by type_parameter_of_option, and the bounds, receivers
 * and initializers here all follow that one answer.
 */
#include "base/string.h"

#include "derive/expand.h"
#include "derive/generics.h"
#include "quote/quote.h"

namespace marrowkit::derive {

// A tuple field has no name to bind, so member 2 becomes `_2`. The format-string rewrite in
// fmt.cpp builds the same name for its bindings, so the two spellings must change together.
Token field_local(const MemberUnraw& member, Context& cx) {
  if (member.is_named()) return member.ident().to_local(cx);
  return Token::ident(cx.text.save("_" + String::number(member.index())), member.span());
}

TokenStream member_tokens(const Field& field, Context& cx) {
  TokenStream out;
  field.member.append_to(out, cx);
  return out;
}

// A null type counts as not optional, which lets callers ask before they look at `ty`.
bool field_is_option(const Field& field) { return field.ty != nullptr && type_is_option(*field.ty); }

namespace {

// The runtime's constructors, one pair per role (marrowkit/src/source.rs):
// by role, in the enum's order, the one that borrows a field in place and
// the one that takes a reference.
constexpr Str SOURCE_CONSTRUCTORS[][2] = {{"named_source", "named_source_ref"},
                                          {"marked_source", "marked_source_ref"},
                                          {"from_source", "from_source_ref"},
                                          {"transparent_source", "transparent_source_ref"}};
// Ties the table's length to the enum: four rows require Transparent to be 3. The order of the
// rows is not checked here, and a wrong order would pick another role's constructor.
static_assert(sizeof(SOURCE_CONSTRUCTORS) / sizeof(SOURCE_CONSTRUCTORS[0]) ==
              static_cast<size_t>(SourceRole::Transparent) + 1);

Str source_constructor(SourceRole role, Receiver receiver) {
  return SOURCE_CONSTRUCTORS[static_cast<size_t>(role)][receiver == Receiver::InPlace ? 0 : 1];
}

}  // namespace

void append_dyn_error(TokenStream& out, SourceRole role, Receiver receiver, const TokenStream& tokens,
                      SpanId location, Context& cx) {
  // The constructor and the fixed tokens share this span, so a type that fails the source
  // requirements is reported at the field or attribute instead of at the derive as a whole.
  const SpanId located = cx.spans.at_call_site(location);
  const Token constructor = Token::ident(source_constructor(role, receiver), located);
  const quote::Builder q = quote::Builder(out).spanned(located);
  if (receiver == Receiver::InPlace) {
    q.emit("::marrowkit::__private21::#constructor ( & #receiver ) . marrowkit_source ( ) . as_dyn_error ( )",
           constructor, tokens);
  } else {
    q.emit("::marrowkit::__private21::#constructor ( #receiver ) . marrowkit_source ( ) . as_dyn_error ( )",
           constructor, tokens);
  }
}

// Unlike append_dyn_error this writes a full statement, semicolon included. It needs
// MarrowkitProvide in scope where the statement lands.
void append_provide_forwarding(TokenStream& out, Receiver receiver, const TokenStream& tokens,
                               const Token& request, SpanId location, Context& cx) {
  const quote::Builder q = quote::Builder(out).located_at(cx.spans, location);
  if (receiver == Receiver::InPlace) {
    q.emit(
        "::marrowkit::__private21::provided_source ( & #receiver ) . marrowkit_source ( ) . "
        "marrowkit_provide ( #request ) ;",
        tokens, request);
  } else {
    q.emit(
        "::marrowkit::__private21::provided_source_ref ( #receiver ) . marrowkit_source ( ) . "
        "marrowkit_provide ( #request ) ;",
        tokens, request);
  }
}

// `field` must already be a reference expression such as `& self . 0`, because no `&` is added
// here.
void append_transparent_display(TokenStream& out, const TokenStream& field, SpanId transparent, Context& cx) {
  quote::Builder(out)
      .spanned(cx.spans.at_call_site(transparent))
      .emit("::marrowkit::__private21::transparent_display ( #field ) . marrowkit_fmt ( __formatter )",
            field);
}

// Writes the where clause at once, so `bounds` must be complete before the call. The returned
// position belongs to the impl's open brace, and the caller has to close that group after writing
// `fmt`.
size_t open_display_impl(TokenStream& out, const InferredBounds& bounds, const syntax::Generics& generics,
                         const Token& type_ident, const TokenStream& impl_generics,
                         const TokenStream& ty_generics) {
  quote::Builder(out).emit(
      "# [ allow ( unused_qualifications #bound_lints ) ] # [ automatically_derived ] "
      "impl #impl_generics ::core::fmt::Display for #ty #ty_generics #where_clause",
      bounds.repeated_bound_lints(generics), impl_generics, type_ident, ty_generics,
      bounds.augment_where_clause(generics));
  return out.open_group(Delimiter::Brace, SpanId::call_site());
}

void insert_field_display_bounds(InferredBounds& bounds, const FieldTraits* traits,
                                 const Vec<Field>& fields) {
  // Null traits stand for a transparent display, which prints its first field whatever the format
  // traits would say.
  if (traits == nullptr) {
    if (!fields.empty() && fields.front().contains_generic) bounds.insert(*fields.front().ty, Trait::Display);
    return;
  }
  for (const auto& [index, trait] : *traits) {
    // The index comes from the format string and is checked against the field count before use. A
    // generic field 0 shown as `{0:?}` gets a Debug bound and no Display bound.
    if (index < fields.size() && fields[index].contains_generic) bounds.insert(*fields[index].ty, trait);
  }
}

// For a plain source of type `Option<E>` the bound lands on `E`, with `'static` because `source`
// returns `dyn Error + 'static`. A transparent field keeps its whole type and needs just the error
// trait.
void insert_source_bound(InferredBounds& bounds, const Field& source, bool transparent) {
  if (!source.contains_generic) return;
  if (transparent) {
    bounds.insert(*source.ty, quote::quote("::marrowkit::__private21::Error"));
  } else {
    bounds.insert(unoptional_type(*source.ty), quote::quote("::marrowkit::__private21::Error + 'static"));
  }
}

// The `?` leaves the generated function with None when the field is empty, so this fits only a
// function that returns an Option. True means that `receiver` is now a reference and must be
// passed on as Receiver::ByReference.
bool append_as_ref_if_option(TokenStream& receiver, const Field& source, Context& cx) {
  if (!field_is_option(source)) return false;
  quote::Builder(receiver).located_at(cx.spans, source.member.span()).emit(". as_ref ( ) ?");
  return true;
}

TokenStream fields_pat(const Vec<Field>& fields, Context& cx) {
  TokenStream out;
  // Three fields take 3 locals, 2 commas and 2 group tokens, which is 2 * 3 + 1 = 7.
  out.reserve(2 * fields.size() + 1);
  // With no fields the pattern is `{ }`, which Rust accepts for unit, tuple and braced types
  // alike.
  bool named = fields.empty() || fields.front().member.is_named();
  size_t group = out.open_group(named ? Delimiter::Brace : Delimiter::Parenthesis, SpanId::call_site());
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i != 0) out.push_punct(',', Spacing::Alone, SpanId::call_site());
    out.push(field_local(fields[i].member, cx));
  }
  out.close_group(group);
  return out;
}

// Two fields become `{ source : source , backtrace : ... , }`, and a tuple field is written by
// number, as in `{ 0 : source , }`. No other field is filled in, so a type with a further field
// would not compile.
void append_from_initializer(TokenStream& out, const Field& from, const Field* backtrace,
                             const Token& source_var, Context& cx) {
  // Pushed in place: the braces hold a handful of tokens, fewer than the
  // temporary streams of a template would copy.
  const SpanId call_site = SpanId::call_site();
  const quote::Builder q(out);
  const size_t group = out.open_group(Delimiter::Brace, call_site);
  from.member.append_to(out, cx);
  out.push_punct(':', Spacing::Alone, call_site);
  // The `from` parameter has the type without its Option, since FromImpls::append strips it with
  // unoptional_type. The value is wrapped again here to match the field.
  if (field_is_option(from)) {
    q.emit("::core::option::Option::Some ( #source )", source_var);
  } else {
    out.push(source_var);
  }
  out.push_punct(',', Spacing::Alone, call_site);
  if (backtrace != nullptr) {
    backtrace->member.append_to(out, cx);
    // `From::from` also covers a plain Backtrace, through the identity conversion, and wrappers
    // such as `Arc<Backtrace>`. An Option is spelled out so that its inner type is fixed as
    // Backtrace.
    if (backtrace->ty != nullptr && type_is_option(*backtrace->ty)) {
      q.emit(": ::core::option::Option::Some ( ::marrowkit::__private21::Backtrace::capture ( ) ) ,");
    } else {
      q.emit(": ::core::convert::From::from ( ::marrowkit::__private21::Backtrace::capture ( ) ) ,");
    }
  }
  out.close_group(group);
}

// Works on spelling alone: `std::option::Option<T>` matches by its last segment, while an alias of
// Option does not. The result points into `written` and is valid no longer than that type.
const syntax::Type* type_parameter_of_option(const syntax::Type& written) {
  const syntax::Type& ty = written.ungrouped();
  if (ty.kind != syntax::TypeKind::Path || ty.path.segments.empty()) return nullptr;
  const syntax::PathSegment& last = ty.path.segments.back();
  if (last.ident == nullptr || !last.ident->is_ident("Option")) return nullptr;
  // Exactly one argument is required, and the check below wants it to be a type, so a lifetime or
  // constant argument yields null.
  if (last.arguments_kind != syntax::PathArgumentsKind::AngleBracketed || last.arguments.size() != 1)
    return nullptr;
  const syntax::GenericArgument& argument = last.arguments.front();
  if (argument.kind != syntax::GenericArgumentKind::Type) return nullptr;
  return argument.type.get();
}

bool type_is_option(const syntax::Type& ty) { return type_parameter_of_option(ty) != nullptr; }

// Removes one level: `Option<Option<E>>` becomes `Option<E>`, and a type that is not an Option is
// copied as written.
TokenStream unoptional_type(const syntax::Type& ty) {
  const syntax::Type* inner = type_parameter_of_option(ty);
  TokenStream out;
  out.append(inner != nullptr ? inner->tokens : ty.tokens);
  return out;
}

}  // namespace marrowkit::derive
