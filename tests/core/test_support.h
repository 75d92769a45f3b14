#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/std_interop.h"
#include "syntax/error.h"
#include "token/context.h"
#include "token/text_form.h"
#include "token/token.h"

namespace marrowkit::testing {

// Rust source lexed for a test: owns the text, the Context and the tokens, and
// stays valid when moved or returned (the text and the Context never move).
struct Lexed {
  std::unique_ptr<std::string> source;
  std::unique_ptr<Context> cx;
  TokenStream tokens;
  std::vector<std::unique_ptr<std::string>> more_sources;

  TokenSlice slice() const { return tokens.slice(); }
  Context& context() const { return *cx; }
  // Lexes more source into the same Context, e.g. an expected output; a lex
  // error is a test failure and gives an empty stream.
  TokenStream lex_more(std::string_view more);
};

// Lexes `source` with a fresh Context; a lex error is a test failure and
// gives an empty stream.
Lexed lex_source(std::string_view source, bool can_join = true);
// Lexes `source`, then makes every `$( ... )` an invisible group with the
// parentheses' spans, the way a macro hands over a substituted fragment:
// `Vec<$(T)>` is `Vec < ⟦ T ⟧ >`.
Lexed lex_with_invisible_groups(std::string_view source, bool can_join = true);

// The text form of tokens, as `to_text` prints it.
std::string text_of(TokenSlice tokens, bool mark_invisible = false);
std::string text_of(const TokenStream& tokens, bool mark_invisible = false);
// Lexes `source` and prints it back: the text form a test expects, written
// as Rust rather than spaced out by hand.
std::string normalized(std::string_view source);

// Where a span points: "line:col-line:col", "call site", or "given #n" for
// a span that the caller handed over.
std::string where(const Context& cx, SpanId span);
// The range an error underlines, from its start span's beginning to its end
// span's end, as "line:col-line:col", or "no location".
std::string place_of(const Context& cx, const syntax::Error& error);
// The span of the n-th (0-based) token of the lexed source whose text is
// `token_text`; for a delimiter such as "(" the whole group's span. A missing
// token is a test failure and gives the call site.
SpanId span_of(const Lexed& lexed, std::string_view token_text, size_t n = 0);
// The same within one stream, e.g. one that `lex_more` gave.
SpanId span_of(const TokenStream& tokens, std::string_view token_text, size_t n = 0);
// `where` of `span_of`: the source place of a token, to compare with the
// place of an output token.
std::string where(const Lexed& lexed, std::string_view token_text, size_t n = 0);

}  // namespace marrowkit::testing
