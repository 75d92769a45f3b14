#pragma once

#include <cstddef>
#include <cstdint>
#include "base/str.h"
#include "base/utility.h"
#include "base/vec.h"

#include "base/compiler.h"
#include "token/lexical.h"
#include "token/token.h"

namespace marrowkit::quote {

class Builder;

// A hole that the code generator fills while the template is written: the
// callback appends to the output stream in place, through a builder with the
// template's span. Views the callable, which must outlive the template's
// emission (a lambda written in the call does).
class Fill {
 public:
  template <class F>
  explicit Fill(const F& callable) : callable_(&callable), call_(&call<F>) {}
  void operator()(const Builder& q) const { call_(callable_, q); }

 private:
  template <class F>
  static void call(const void* callable, const Builder& q) {
    (*static_cast<const F*>(callable))(q);
  }
  const void* callable_;
  void (*call_)(const void*, const Builder&);
};

// The fill that calls `callable` with the template's builder.
template <class F>
Fill fill(const F& callable) {
  return Fill(callable);
}

// What a hole may be given, as the compile-time check tells them apart.
enum class HoleKind : uint8_t { Tree, List, Fill };

template <class T>
inline constexpr HoleKind HOLE_KIND = HoleKind::Tree;
template <>
inline constexpr HoleKind HOLE_KIND<Vec<TokenStream>> = HoleKind::List;
template <>
inline constexpr HoleKind HOLE_KIND<Span<const TokenStream>> = HoleKind::List;
template <>
inline constexpr HoleKind HOLE_KIND<Fill> = HoleKind::Fill;

#ifndef MARROWKIT_TEMPLATES_CHECKED
// Checks a template against the kinds of its arguments while the program is
// compiled. A broken template fails the build through the call of one of these
// non-constexpr functions (declared only), which the compiler's error names.
namespace malformed_template {
#define MK_TEMPLATE_PROBLEM(name) void name();
#include "quote/template_problems.def"
#undef MK_TEMPLATE_PROBLEM
}  // namespace malformed_template
consteval void check_template(Str text, Span<const HoleKind> kinds);
#endif

// A token template with holes, for instance
//   "impl #impl_generics ::core::fmt::Display for #ty #ty_generics #where_clause { #body }"
// written as tokens apart: identifiers, `r#raw` identifiers, lifetimes
// (`'a`), punctuation, integer and string literals and the three bracket kinds
// stand for themselves, each followed by a space or a closing bracket, except
// that punctuation directly followed by punctuation is joint (`::`, `=>`,
// `->`) and a path's `::` takes the next segment directly.
// `#name` is a hole; the holes take the arguments in the order in which their
// names first appear, so a name appears once per use and never beside its
// argument. `#( ... )*` and `#( ... ),*` repeat their inside once per element
// of the lists inside, with the optional one-character separator between; a
// repetition holds no other repetition. A `#` not followed by a name or `(` is
// the punctuation `#` (as in `# [ allow ]`). A template whose holes do not
// match its arguments in number or kind does not compile.
template <class... A>
struct TemplateFor {
  // Always a whole literal: the emitter relies on its final NUL.
  const Str text;
#ifdef MARROWKIT_TEMPLATES_CHECKED
  // The core's own build (CMake, every test run) has checked these very
  // templates; the crate's build trusts them and saves the constant evaluation.
  consteval TemplateFor(const char* literal) : text(literal, MARROWKIT_LITERAL_LENGTH(literal)) {}
#else
  consteval TemplateFor(const char* literal) : text(literal, MARROWKIT_LITERAL_LENGTH(literal)) {
    const HoleKind kinds[] = {HOLE_KIND<A>..., HoleKind::Tree};
    check_template(text, Span<const HoleKind>(kinds, sizeof...(A)));
  }
#endif
};

// The template type for the arguments `A`, which the arguments alone deduce.
template <class... A>
using Template = TemplateFor<typename TypeIdentity<A>::Type...>;

// One value for a hole: trees, one token (a group token must sit in its
// buffer, as its whole tree is copied), a list for a repetition, or a fill.
struct Arg {
  enum class Kind : uint8_t { Slice, Token, List, Fill };
  Kind kind = Kind::Slice;
  TokenSlice slice;
  const Token* token = nullptr;
  Span<const TokenStream> list;
  const Fill* fill = nullptr;
};

namespace detail {
inline Arg to_arg(const TokenStream& tokens) {
  return {Arg::Kind::Slice, tokens.slice(), nullptr, {}, nullptr};
}
inline Arg to_arg(TokenSlice tokens) { return {Arg::Kind::Slice, tokens, nullptr, {}, nullptr}; }
inline Arg to_arg(const Token& token) { return {Arg::Kind::Token, {}, &token, {}, nullptr}; }
inline Arg to_arg(Span<const TokenStream> items) { return {Arg::Kind::List, {}, nullptr, items, nullptr}; }
inline Arg to_arg(const Vec<TokenStream>& items) { return to_arg(Span<const TokenStream>(items)); }
inline Arg to_arg(const Fill& fill) { return {Arg::Kind::Fill, {}, nullptr, {}, &fill}; }
}  // namespace detail

// Appends templates to a stream. Template tokens get the builder's span (the
// call site unless made with `spanned`), except `__private21`, which always
// has the call-site span; interpolated tokens keep their own spans. Arguments
// that contradict their template (lists of one repetition that differ in
// length) are a defect of the generator and throw a Defect, which the bridge
// reports as an internal error.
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
  template <class... A>
  MARROWKIT_ALWAYS_INLINE void emit(Template<A...> tmpl, const A&... args) const {
    // The span is made from a pointer and a count, not from the array, whose
    // constructor would be a function for each number of arguments.
    if constexpr (sizeof...(A) == 0) {
      emit_args(tmpl.text, Span<const Arg>(nullptr, 0));
    } else {
      const Arg bound[] = {detail::to_arg(args)...};
      emit_args(tmpl.text, Span<const Arg>(bound, sizeof...(A)));
    }
  }
  TokenStream& out() const { return *out_; }
  SpanId span() const { return span_; }

 private:
  void emit_args(Str text, Span<const Arg> args) const;

  TokenStream* out_;
  SpanId span_;
};

// One template into a new stream.
template <class... A>
TokenStream quote(Template<A...> tmpl, const A&... args) {
  TokenStream out;
  Builder(out).emit<A...>(tmpl, args...);
  return out;
}
template <class... A>
TokenStream quote_spanned(SpanId span, Template<A...> tmpl, const A&... args) {
  TokenStream out;
  Builder(out, span).emit<A...>(tmpl, args...);
  return out;
}
// As `Builder::located_at`.
template <class... A>
TokenStream quote_located(SpanTable& spans, SpanId location, Template<A...> tmpl, const A&... args) {
  return quote_spanned<A...>(spans.at_call_site(location), tmpl, args...);
}

}  // namespace marrowkit::quote

#include "quote/check_template.inl"
