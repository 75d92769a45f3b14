#pragma once

#include <cstdint>
#include "base/compiler.h"
#include "base/str.h"
#include "base/string.h"

#include "syntax/parse_stream.h"
#include "token/context.h"
#include "token/token.h"

namespace marrowkit::derive {

// One identifier as written (`r#type` or `type`), compared, ordered and
// displayed without its raw prefix.
class IdentUnraw {
 public:
  IdentUnraw() = default;
  MARROWKIT_ALWAYS_INLINE explicit IdentUnraw(Token ident) : ident_(ident) {}
  // Any identifier token, reserved words included; else "expected identifier".
  // Defined in derive/values.h, as only tests call it.
  static inline syntax::Result<IdentUnraw> parse(syntax::ParseStream& input);

  MARROWKIT_ALWAYS_INLINE const Token& token() const { return ident_; }
  MARROWKIT_ALWAYS_INLINE Str written() const { return ident_.text; }  // `r#` included
  Str unraw() const;                                                   // `r#` removed
  MARROWKIT_ALWAYS_INLINE SpanId span() const { return ident_.span; }
  void set_span(SpanId span) { ident_.span = span; }
  // An identifier fit for a local binding name, with the span as written: the
  // unraw form, or the raw form where the unraw text is reserved in any edition.
  Token to_local(Context& cx) const;

  friend bool operator==(const IdentUnraw& a, const IdentUnraw& b) { return a.unraw() == b.unraw(); }
  friend bool operator<(const IdentUnraw& a, const IdentUnraw& b) { return a.unraw() < b.unraw(); }
  // Compared with the text as written, raw prefix included.
  MARROWKIT_ALWAYS_INLINE bool equals_text(Str text) const { return ident_.text == text; }

 private:
  Token ident_;
};

// A field member: a name, or a tuple position with a span.
class MemberUnraw {
 public:
  MARROWKIT_ALWAYS_INLINE static MemberUnraw named(IdentUnraw ident) {
    return MemberUnraw(marrowkit::move(ident));
  }
  MARROWKIT_ALWAYS_INLINE static MemberUnraw unnamed(uint32_t index, SpanId span) {
    return MemberUnraw(index, span);
  }

  MARROWKIT_ALWAYS_INLINE bool is_named() const { return named_; }
  MARROWKIT_ALWAYS_INLINE const IdentUnraw& ident() const { return ident_; }  // named only
  MARROWKIT_ALWAYS_INLINE uint32_t index() const { return index_; }           // unnamed only
  MARROWKIT_ALWAYS_INLINE SpanId span() const { return named_ ? ident_.span() : span_; }
  MARROWKIT_ALWAYS_INLINE bool equals_text(Str text) const { return named_ && ident_.equals_text(text); }
  // The unraw name, or the index in decimal.
  String display() const;
  // Named: the identifier to_local makes; unnamed: the unsuffixed index literal.
  void append_to(TokenStream& out, Context& cx) const;
  size_t hash() const;

  friend bool operator==(const MemberUnraw& a, const MemberUnraw& b);

 private:
  MARROWKIT_ALWAYS_INLINE explicit MemberUnraw(IdentUnraw ident)
      : named_(true), ident_(marrowkit::move(ident)) {}
  MARROWKIT_ALWAYS_INLINE MemberUnraw(uint32_t index, SpanId span)
      : named_(false), index_(index), span_(span) {}

  bool named_ = false;
  IdentUnraw ident_;
  uint32_t index_ = 0;
  SpanId span_;
};

struct MemberUnrawHash {
  size_t operator()(const MemberUnraw& member) const { return member.hash(); }
};

}  // namespace marrowkit::derive
