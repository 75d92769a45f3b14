#pragma once

#include "base/str.h"
#include "base/string.h"
#include "base/vec.h"

#include "syntax/error.h"
#include "token/token.h"

namespace marrowkit::syntax {

// True for the 52 words that cannot be plain identifiers (reserved_words.def).
bool is_reserved_word(Str word);
// Also true for the words only a later edition reserves (`gen`), which
// generated code must write raw to parse in every edition.
bool is_reserved_in_some_edition(Str word);

// The tree that `tree` stands for: itself, or the one tree inside the
// invisible groups around it, as a macro hands over a substituted fragment
// (`$l:literal`, `$e:expr`). Null for null.
const Token* inside_invisible_groups(const Token* tree);
// The contents of `group`, and of each invisible group that fills them in turn.
TokenSlice innermost_contents(const Token* group);

// A lifetime as two tokens: a joint apostrophe and an identifier.
struct Lifetime {
  const Token* apostrophe = nullptr;
  const Token* ident = nullptr;

  MARROWKIT_INLINE_UNOPTIMIZED Str name() const { return ident->text; }  // without the apostrophe
  MARROWKIT_INLINE_UNOPTIMIZED TokenSlice tokens() const { return {apostrophe, ident + 1}; }
};

// A cursor over the top-level trees of a token slice. Copying it (`fork`) is
// cheap; `advance_to` moves it to a fork's position. `end_span` is where
// "unexpected end of input" errors point: the closing delimiter of the
// enclosing group, or the call site at the top level.
class ParseStream {
 public:
  ParseStream(TokenSlice tokens, SpanId end_span)
      : pos_(tokens.begin_ptr()), end_(tokens.end_ptr()), end_span_(end_span) {}

  bool is_empty() const { return pos_ == end_; }
  // The next tree, or the n-th tree ahead; nullptr past the end.
  const Token* peek_tree(size_t n = 0) const;
  const Token* position() const { return pos_; }
  const Token* end_position() const { return end_; }
  SpanId end_span() const { return end_span_; }
  // The trees from `start` (an earlier position of this stream) to here.
  TokenSlice since(const Token* start) const { return {start, pos_}; }
  TokenSlice remaining() const { return {pos_, end_}; }

  MARROWKIT_INLINE_UNOPTIMIZED ParseStream fork() const { return *this; }
  MARROWKIT_INLINE_UNOPTIMIZED void advance_to(const ParseStream& fork) { pos_ = fork.pos_; }
  void seek(const Token* position) { pos_ = position; }

  // Peeks; none of them consume.
  bool peek_punct(char c, size_t n = 0) const;      // any spacing
  bool peek_punct_seq(Str seq) const;               // all but the last joint
  bool peek_ident() const;                          // not a reserved word
  bool peek_any_ident(size_t n = 0) const;          // reserved words included
  bool peek_keyword(Str word, size_t n = 0) const;  // exact text, never raw
  bool peek_lifetime() const;
  bool peek_string_literal() const;
  bool peek_group(Delimiter delimiter) const;
  bool peek_any_group() const;

  // Consumes one tree; nullptr at the end.
  const Token* next_tree();
  // Any identifier, reserved words too, consumed; else "expected identifier".
  // Defined in syntax/values.h, as only tests call it.
  inline Result<const Token*> parse_any_ident();
  // The lifetime that is next, as peek_lifetime saw.
  Lifetime take_lifetime();

  // An error at the next token, or "unexpected end of input, <message>" at
  // `end_span` when the stream is exhausted.
  Error error(Str message) const;
  Error error(Message message) const { return error(message_text(message)); }
  // The errors the parsers fail with: "expected `text`", and the
  // expectation of a group with `delimiter`.
  Error expected(Str text) const;
  Error expected_group(Delimiter delimiter) const;
  // Succeeds when nothing is left, else "unexpected token" at the first tree left.
  Status expect_end() const;

 private:
  const Token* pos_;
  const Token* end_;
  SpanId end_span_;
};

// Collects what was peeked so that a failure reads "expected X", "expected X
// or Y" or "expected one of: X, Y, Z", in the order the alternatives were tried.
class Lookahead {
 public:
  explicit Lookahead(const ParseStream& input) : input_(input) {}

  // Records `display` as an alternative and returns `matched`.
  bool check(bool matched, Str display) { return record(matched, Alternative{display, false}); }
  // Records the word, shown as code (`word`), and returns `matched`.
  bool check_word(bool matched, Str word) { return record(matched, Alternative{word, true}); }
  bool peek_keyword(Str word) { return check_word(input_.peek_keyword(word), word); }
  bool peek_punct(char c, Str display) { return check(input_.peek_punct(c), display); }
  bool peek_string_literal();  // "string literal"
  bool peek_ident() { return check(input_.peek_ident(), "identifier"); }
  bool peek_lifetime() { return check(input_.peek_lifetime(), "lifetime"); }
  Error error() const;

 private:
  struct Alternative {
    Str text;
    bool is_word = false;  // shown in backticks
    friend bool operator==(const Alternative& a, const Alternative& b) {
      return a.is_word == b.is_word && a.text == b.text;
    }
  };
  bool record(bool matched, Alternative alternative);
  void append(String& message, size_t i) const;
  size_t size() const { return inline_count_ + more_.size(); }
  const Alternative& at(size_t i) const { return i < INLINE ? inline_[i] : more_[i - INLINE]; }

  // The parsers offer a handful of alternatives at a time: they fit inline,
  // and only a longer list allocates.
  static constexpr size_t INLINE = 6;
  const ParseStream& input_;
  Alternative inline_[INLINE];
  size_t inline_count_ = 0;
  Vec<Alternative> more_;
};

// A custom keyword such as `transparent`: peeks and parses an identifier
// spelled exactly so (a raw identifier does not match).
struct CustomKeyword {
  Str word;  // "transparent"

  bool peek(const ParseStream& input) const { return input.peek_keyword(word); }
  bool peek(Lookahead& lookahead, const ParseStream& input) const {
    return lookahead.check_word(peek(input), word);
  }
  // The keyword's token, or "expected `word`"; in syntax/values.h.
  inline Result<const Token*> parse(ParseStream& input) const;
};

// Runs `parser` over the whole of `tokens`; leftover tokens fail with
// "unexpected token".
template <class T, class F>
Result<T> parse_all(TokenSlice tokens, SpanId end_span, F&& parser) {
  ParseStream input(tokens, end_span);
  Result<T> result = parser(input);
  if (!result) return result;
  Status end = input.expect_end();
  if (!end) return marrowkit::move(end).error();
  return result;
}

}  // namespace marrowkit::syntax
