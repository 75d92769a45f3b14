#include "token/token.h"

namespace marrowkit {

namespace {

struct AsciiChars {
  char chars[128];
};

constexpr AsciiChars make_ascii_chars() {
  AsciiChars table{};
  for (int i = 0; i < 128; ++i) table.chars[i] = static_cast<char>(i);
  return table;
}

// Punctuation text views one of these static characters, so a Punct never
// refers to its creator's storage.
constexpr AsciiChars CHAR_TEXTS = make_ascii_chars();

MARROWKIT_ALWAYS_INLINE inline Str punct_text(char c) {
  unsigned char index = static_cast<unsigned char>(c) & 0x7f;
  return Str(&CHAR_TEXTS.chars[index], 1);
}

// The push paths build their leaf in place: no call per layer and no copy,
// which debug builds would keep.
MARROWKIT_ALWAYS_INLINE inline Token& add_leaf(Vec<Token>& tokens, TokenKind kind, Str text, SpanId span) {
  Token& t = tokens.emplace_back();
  t.kind = kind;
  t.span = span;
  t.text = text;
  return t;
}

}  // namespace

Token Token::ident(Str text, SpanId span) {
  Token t;
  t.kind = TokenKind::Ident;
  t.span = span;
  t.text = text;
  return t;
}

Token Token::literal(Str text, SpanId span) {
  Token t;
  t.kind = TokenKind::Literal;
  t.span = span;
  t.text = text;
  return t;
}

const Token* TokenSlice::last_tree() const {
  if (empty()) return nullptr;
  const Token* last = begin_;
  for (const Token* t = begin_; t < end_; t = next_tree(t)) last = t;
  return last;
}

void TokenStream::push_ident(Str text, SpanId span) { add_leaf(tokens_, TokenKind::Ident, text, span); }

void TokenStream::push_punct(char c, Spacing spacing, SpanId span) {
  add_leaf(tokens_, TokenKind::Punct, punct_text(c), span).spacing = spacing;
}

void TokenStream::push_puncts(Str chars, SpanId span) {
  for (size_t i = 0; i < chars.size(); ++i) {
    push_punct(chars[i], i + 1 < chars.size() ? Spacing::Joint : Spacing::Alone, span);
  }
}

void TokenStream::push_literal(Str text, SpanId span) { add_leaf(tokens_, TokenKind::Literal, text, span); }

void TokenStream::push(const Token& leaf) {
  // Copied first, as `leaf` may sit in this very stream; the entry is made
  // as the other pushes make theirs, without a growth of push_back's own.
  const Token copy = leaf;
  Token& t = tokens_.emplace_back();
  t = copy;
  // A group pushed as a leaf would claim entries that are not there.
  if (t.kind == TokenKind::Group) t.extent = 0;
}

size_t TokenStream::open_group(Delimiter delimiter, SpanId span) {
  return open_group(delimiter, span, span, span);
}

size_t TokenStream::open_group(Delimiter delimiter, SpanId span, SpanId open, SpanId close) {
  Token& t = tokens_.emplace_back();
  t.kind = TokenKind::Group;
  t.delimiter = delimiter;
  t.span = span;
  t.open = open;
  t.close = close;
  return tokens_.size() - 1;
}

void TokenStream::close_group(size_t marker) {
  if (marker >= tokens_.size() || tokens_[marker].kind != TokenKind::Group) return;
  tokens_[marker].extent = static_cast<uint32_t>(tokens_.size() - marker - 1);
}

Token& TokenStream::add_entry() { return tokens_.emplace_back(); }

void TokenStream::append(TokenSlice trees) {
  if (trees.empty()) return;
  // Addresses compare as integers: the built-in operators do not order
  // pointers into different buffers.
  const auto first = reinterpret_cast<uintptr_t>(trees.begin_ptr());
  const auto data = reinterpret_cast<uintptr_t>(tokens_.data());
  const auto data_end = reinterpret_cast<uintptr_t>(tokens_.data() + tokens_.size());
  bool inside = !tokens_.empty() && data <= first && first <= data_end;
  if (inside) {
    // Growing the vector would move the very entries being copied.
    const Vec<Token> copy(trees.begin_ptr(), trees.end_ptr());
    append(TokenSlice(copy.data(), copy.data() + copy.size()));
    return;
  }
  tokens_.append(trees.begin_ptr(), trees.end_ptr());
}

}  // namespace marrowkit
