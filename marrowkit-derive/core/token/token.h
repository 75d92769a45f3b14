#pragma once

#include <cstddef>
#include <cstdint>
#include "base/str.h"
#include "base/vec.h"

#include "token/span.h"

namespace marrowkit {

enum class TokenKind : uint8_t { Ident, Punct, Literal, Group };
enum class Delimiter : uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : uint8_t { Alone, Joint };

// One entry of a flat token buffer. Token trees are stored in pre-order: a
// group entry is followed by its contents, and `extent` counts the entries of
// those contents, so the next sibling of a group at index i is at
// i + 1 + extent. Text is a view that the buffer's owner keeps alive: the
// input buffer, a static template string, or the call's TextArena.
struct Token {
  TokenKind kind = TokenKind::Punct;
  Delimiter delimiter = Delimiter::None;  // Group only
  Spacing spacing = Spacing::Alone;       // Punct only
  SpanId span;                            // for a Group, its whole span
  SpanId open;                            // Group only
  SpanId close;                           // Group only
  uint32_t extent = 0;                    // Group only
  // Ident: the text as written, `r#` included for a raw identifier.
  // Punct: exactly one character. Literal: the text as written.
  Str text;

  bool is_ident() const { return kind == TokenKind::Ident; }
  bool is_ident(Str word) const { return kind == TokenKind::Ident && text == word; }
  bool is_punct() const { return kind == TokenKind::Punct; }
  bool is_punct(char c) const { return kind == TokenKind::Punct && text.size() == 1 && text[0] == c; }
  bool is_joint() const { return kind == TokenKind::Punct && spacing == Spacing::Joint; }
  bool is_literal() const { return kind == TokenKind::Literal; }
  bool is_group() const { return kind == TokenKind::Group; }
  bool is_group(Delimiter d) const { return kind == TokenKind::Group && delimiter == d; }
  bool is_raw_ident() const {
    return kind == TokenKind::Ident && text.size() > 2 && text[0] == 'r' && text[1] == '#';
  }
  // Number of entries this tree occupies, itself included.
  uint32_t tree_size() const { return kind == TokenKind::Group ? extent + 1 : 1; }

  static Token ident(Str text, SpanId span);
  static Token literal(Str text, SpanId span);
};

// A view of a run of whole token trees inside a flat buffer. Iterating it
// visits the top-level trees only. It does not own the tokens: views never
// outlive the TokenStream (or input buffer) they point into.
class TokenSlice {
 public:
  TokenSlice() = default;
  TokenSlice(const Token* begin, const Token* end) : begin_(begin), end_(end) {}

  const Token* begin_ptr() const { return begin_; }
  const Token* end_ptr() const { return end_; }
  bool empty() const { return begin_ == end_; }
  // Number of flat entries, not of trees.
  size_t entry_count() const { return static_cast<size_t>(end_ - begin_); }
  // The contents of the group at `group` (which must be a Group entry).
  static TokenSlice contents(const Token* group) { return {group + 1, group + 1 + group->extent}; }
  static const Token* next_tree(const Token* t) { return t + t->tree_size(); }

  class Iterator {
   public:
    explicit Iterator(const Token* p) : p_(p) {}
    const Token& operator*() const { return *p_; }
    const Token* operator->() const { return p_; }
    Iterator& operator++() {
      p_ = next_tree(p_);
      return *this;
    }
    bool operator==(const Iterator& other) const { return p_ == other.p_; }
    const Token* ptr() const { return p_; }

   private:
    const Token* p_;
  };
  Iterator begin() const { return Iterator(begin_); }
  Iterator end() const { return Iterator(end_); }
  // The first and last token the slice prints, descending into groups for
  // neither: a group counts as one tree with its open and close spans.
  const Token* first_tree() const { return empty() ? nullptr : begin_; }
  const Token* last_tree() const;

 private:
  const Token* begin_ = nullptr;
  const Token* end_ = nullptr;
};

// An owned flat buffer of token trees, the value that stages hand on.
class TokenStream {
 public:
  TokenStream() = default;

  bool empty() const { return tokens_.empty(); }
  size_t entry_count() const { return tokens_.size(); }
  TokenSlice slice() const { return {tokens_.data(), tokens_.data() + tokens_.size()}; }
  const Vec<Token>& entries() const { return tokens_; }
  void reserve(size_t n) { tokens_.reserve(n); }
  void clear() { tokens_.clear(); }
  // Makes room for `n` more entries. Growth stays geometric, so that many
  // small calls on one stream do not reallocate each time.
  void reserve_more(size_t n) {
    const size_t size = tokens_.size();
    const size_t capacity = tokens_.capacity();
    if (capacity - size >= n) return;
    tokens_.reserve(size + n > 2 * capacity ? size + n : 2 * capacity);
  }

  void push_ident(Str text, SpanId span);
  void push_punct(char c, Spacing spacing, SpanId span);
  // Pushes each character of `chars` as punctuation, all but the last joint.
  void push_puncts(Str chars, SpanId span);
  void push_literal(Str text, SpanId span);
  // Pushes `'name` as a joint apostrophe and an identifier (for tests; defined
  // beside the lexer).
  void push_lifetime(Str name_without_apostrophe, SpanId span);
  void push(const Token& leaf);

  // Groups are built by opening, appending the contents, then closing with
  // the marker that open_group returned.
  size_t open_group(Delimiter delimiter, SpanId span);
  size_t open_group(Delimiter delimiter, SpanId span, SpanId open, SpanId close);
  void close_group(size_t marker);
  // Closes the group and sets its whole and close spans, for builders that
  // only know them at the end (the lexer; defined beside it).
  void close_group(size_t marker, SpanId span, SpanId close);

  // Copies whole trees.
  void append(TokenSlice trees);
  void append(const TokenStream& other) { append(other.slice()); }

  // A new default entry at the end, for writers that build tokens in place
  // (the quote engine); out of line, so that its callers do not instantiate
  // the array's growth.
  Token& add_entry();

 private:
  Vec<Token> tokens_;
};

}  // namespace marrowkit
