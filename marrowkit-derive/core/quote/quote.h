#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include "base/str.h"
#include "base/vec.h"

#include "base/compiler.h"
#include "token/lexical.h"
#include "token/token.h"

namespace marrowkit::quote {

// Checks a template's shape while the program is compiled: balanced
// delimiters, well-formed holes and repetitions. A broken template fails the
// build through the call of this non-constexpr function.
void template_is_malformed(const char* why);
consteval void check_template(Str text);

// A token template with holes, for instance
//   "impl #impl_generics ::core::fmt::Display for #ty #ty_generics #where_clause { #body }"
// Identifiers, `r#raw` identifiers, lifetimes (`'a`), punctuation, integer and
// string literals and the three bracket kinds stand for themselves;
// punctuation directly followed by punctuation is joint (`::`, `=>`, `->`).
// `#name` interpolates the argument named `name`; `#( ... )*` and
// `#( ... ),*` repeat their inside once per element of the list arguments
// named inside, with the optional one-character separator between; a
// repetition holds no other repetition. A `#` not followed by a name or `(` is
// the punctuation `#` (as in `# [ allow ]`).
struct Template {
  // Always a whole literal: the emitter relies on its final NUL.
  const Str text;
#ifdef MARROWKIT_TEMPLATES_CHECKED
  // The core's own build (CMake, every test run) has checked these very
  // templates; the crate's build trusts them and saves the constant evaluation.
  consteval Template(const char* literal) : text(literal, MARROWKIT_LITERAL_LENGTH(literal)) {}
#else
  consteval Template(const char* literal) : text(literal, MARROWKIT_LITERAL_LENGTH(literal)) {
    check_template(text);
  }
#endif
};

// One named value for a hole: trees, one token (a group token must sit in its
// buffer, as its whole tree is copied), or a list for a repetition.
struct Arg {
  enum class Kind : uint8_t { Slice, Token, List };
  Str name;
  Kind kind = Kind::Slice;
  TokenSlice slice;
  const Token* token = nullptr;
  Span<const TokenStream> list;
};

inline Arg arg(Str name, const TokenStream& tokens) {
  return {name, Arg::Kind::Slice, tokens.slice(), nullptr, {}};
}
inline Arg arg(Str name, TokenSlice tokens) { return {name, Arg::Kind::Slice, tokens, nullptr, {}}; }
inline Arg arg(Str name, const Token& token) { return {name, Arg::Kind::Token, {}, &token, {}}; }
inline Arg list(Str name, Span<const TokenStream> items) {
  return {name, Arg::Kind::List, {}, nullptr, items};
}

// Appends templates to a stream. Template tokens get the builder's span (the
// call site unless made with `spanned`), except `__private21`, which always
// has the call-site span; interpolated tokens keep their own spans. A hole
// without an argument is a defect of the generator and throws
// a Defect, which the bridge reports as an internal error.
class Builder {
 public:
  explicit Builder(TokenStream& out, SpanId span = SpanId::call_site()) : out_(&out), span_(span) {}

  // Template tokens with exactly this span, name resolution included.
  Builder spanned(SpanId span) const { return Builder(*out_, span); }
  // Template tokens that point at `location` but resolve names at the call
  // site: the names a template writes (`self`, bindings, `::core` paths) are
  // the derive's own, whatever hygiene and edition the user's token has.
  Builder located_at(SpanTable& spans, SpanId location) const {
    return Builder(*out_, spans.at_call_site(location));
  }
  void emit(Template tmpl, std::initializer_list<Arg> args = {}) const;
  TokenStream& out() const { return *out_; }

 private:
  TokenStream* out_;
  SpanId span_;
};

// One template into a new stream.
TokenStream quote(Template tmpl, std::initializer_list<Arg> args = {});
TokenStream quote_spanned(SpanId span, Template tmpl, std::initializer_list<Arg> args = {});
// As `Builder::located_at`.
TokenStream quote_located(SpanTable& spans, SpanId location, Template tmpl,
                          std::initializer_list<Arg> args = {});

}  // namespace marrowkit::quote

#include "quote/check_template.inl"
