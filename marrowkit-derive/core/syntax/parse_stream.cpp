#include "syntax/parse_stream.h"

#include "base/array.h"

#include "base/same_text.h"
#include "syntax/literal.h"

namespace marrowkit::syntax {

namespace {

constexpr Array RESERVED_WORDS = {
#define MK_RESERVED_WORD(word) Str(word),
#include "syntax/reserved_words.def"
};

constexpr Array LATER_EDITION_WORDS = {
#define MK_LATER_EDITION_WORD(word) Str(word),
#include "syntax/reserved_words.def"
};

// Stops the build when a word is added or lost without this count being updated; the header states
// the same number.
static_assert(RESERVED_WORDS.size() == 52);

// The lookup is one of its own rather than <algorithm>'s: that header alone
// costs each translation unit of the core a thirtieth of its build.
constexpr bool words_in_byte_order() {
  for (size_t i = 1; i < RESERVED_WORDS.size(); ++i) {
    // Strictly less, so a duplicate word fails the check as well as a misplaced one.
    if (!(RESERVED_WORDS[i - 1] < RESERVED_WORDS[i])) return false;
  }
  return true;
}
static_assert(words_in_byte_order());

// For each first byte, the run of RESERVED_WORDS that begin with it (the
// words are sorted, so each run is contiguous). The parser asks about every
// identifier, and most begin with a byte that no reserved word begins with
// or share it with a few words only.
struct WordRun {
  // A half-open range of indices into RESERVED_WORDS; equal ends mean that no word begins with
  // this byte. Eight bits are enough while the list stays below 256 words.
  uint8_t begin = 0;
  uint8_t end = 0;
};

constexpr Array<WordRun, 256> words_by_first_byte() {
  Array<WordRun, 256> runs{};
  for (size_t i = 0; i < RESERVED_WORDS.size(); ++i) {
    WordRun& run = runs[static_cast<unsigned char>(RESERVED_WORDS[i][0])];
    if (run.begin == run.end) run.begin = static_cast<uint8_t>(i);
    run.end = static_cast<uint8_t>(i + 1);
  }
  return runs;
}
constexpr Array<WordRun, 256> WORDS_BY_FIRST_BYTE = words_by_first_byte();

// The literal a tree stands for, itself or inside invisible groups.
const Token* literal_inside(const Token* tree) {
  tree = inside_invisible_groups(tree);
  return tree != nullptr && tree->is_literal() ? tree : nullptr;
}

bool is_string_literal_token(const Token* literal) {
  if (literal == nullptr) return false;
  Optional<LiteralKind> kind = literal_kind(literal->text);
  return kind && (*kind == LiteralKind::String || *kind == LiteralKind::RawString);
}

Message delimiter_expectation(Delimiter delimiter) {
  switch (delimiter) {
    case Delimiter::Parenthesis:
      return Message::ExpectedParentheses;
    case Delimiter::Brace:
      return Message::ExpectedCurlyBraces;
    case Delimiter::Bracket:
      return Message::ExpectedSquareBrackets;
    case Delimiter::None:
      return Message::ExpectedInvisibleGroup;
  }
  return Message::ExpectedGroup;
}

}  // namespace

const Token* inside_invisible_groups(const Token* tree) {
  while (tree != nullptr && tree->is_group(Delimiter::None) && tree->extent >= 1 &&
         tree[1].tree_size() == tree->extent) {
    tree = tree + 1;
  }
  return tree;
}

TokenSlice innermost_contents(const Token* group) {
  TokenSlice inside = TokenSlice::contents(group);
  while (!inside.empty() && inside.begin_ptr()->is_group(Delimiter::None) &&
         inside.begin_ptr()->tree_size() == inside.entry_count()) {
    inside = TokenSlice::contents(inside.begin_ptr());
  }
  return inside;
}

// The tables are read through their items, which a cold build reads in
// place, where the arrays' operator[] would be a function of each's own.
bool is_reserved_word(Str word) {
  if (word.empty()) return false;
  const WordRun run = WORDS_BY_FIRST_BYTE.items[static_cast<unsigned char>(word[0])];
  for (size_t i = run.begin; i < run.end; ++i) {
    if (same_text(RESERVED_WORDS.items[i], word)) return true;
  }
  return false;
}

bool is_reserved_in_some_edition(Str word) {
  if (is_reserved_word(word)) return true;
  for (Str later : LATER_EDITION_WORDS) {
    if (same_text(later, word)) return true;
  }
  return false;
}

// Walks from the cursor on every call, stepping over each group whole, so the cost grows with `n`.
// A count that runs past the end gives null.
const Token* ParseStream::peek_tree(size_t n) const {
  const Token* t = pos_;
  for (; n > 0 && t < end_; --n) t = TokenSlice::next_tree(t);
  return t < end_ ? t : nullptr;
}

bool ParseStream::peek_punct(char c, size_t n) const {
  const Token* t = peek_tree(n);
  return t != nullptr && t->is_punct(c);
}

bool ParseStream::peek_punct_seq(Str seq) const {
  const Token* t = pos_;
  for (size_t i = 0; i < seq.size(); ++i, ++t) {
    if (t >= end_ || !t->is_punct(seq[i])) return false;
    if (i + 1 < seq.size() && t->spacing != Spacing::Joint) return false;
  }
  return !seq.empty();
}

bool ParseStream::peek_ident() const {
  const Token* t = peek_tree();
  return t != nullptr && t->is_ident() && !is_reserved_word(t->text);
}

bool ParseStream::peek_any_ident(size_t n) const {
  const Token* t = peek_tree(n);
  return t != nullptr && t->is_ident();
}

bool ParseStream::peek_keyword(Str word, size_t n) const {
  const Token* t = peek_tree(n);
  return t != nullptr && t->is_ident(word);
}

// The compiler hands a lifetime over as a joint apostrophe and an
// identifier; the spacing is not checked, as an apostrophe has no other use.
bool ParseStream::peek_lifetime() const { return peek_punct('\'') && peek_any_ident(1); }

bool ParseStream::peek_string_literal() const { return is_string_literal_token(literal_inside(peek_tree())); }

bool ParseStream::peek_group(Delimiter delimiter) const {
  const Token* t = peek_tree();
  return t != nullptr && t->is_group(delimiter);
}

bool ParseStream::peek_any_group() const {
  const Token* t = peek_tree();
  return t != nullptr && t->is_group();
}

const Token* ParseStream::next_tree() {
  if (pos_ >= end_) return nullptr;
  const Token* t = pos_;
  const Token* next = TokenSlice::next_tree(pos_);
  // Clamped so that the cursor cannot pass `end_`: is_empty compares the two for equality and
  // would miss an overshoot.
  pos_ = next < end_ ? next : end_;
  return t;
}

Lifetime ParseStream::take_lifetime() {
  Lifetime lifetime;
  lifetime.apostrophe = next_tree();
  lifetime.ident = next_tree();
  return lifetime;
}

Error ParseStream::error(Str message) const {
  const Token* t = peek_tree();
  if (t == nullptr) {
    String text = "unexpected end of input, ";
    text += message;
    return Error::at(end_span_, marrowkit::move(text));
  }
  return Error::at(t->span, String(message));
}

Error ParseStream::expected(Str text) const {
  String message("expected `");
  message += text;
  message += "`";
  return error(message);
}

Error ParseStream::expected_group(Delimiter delimiter) const {
  return error(delimiter_expectation(delimiter));
}

Status ParseStream::expect_end() const {
  if (is_empty()) return Status::success();
  return Error::at(peek_tree()->span, Message::UnexpectedToken);
}

bool Lookahead::record(bool matched, Alternative alternative) {
  for (size_t i = 0; i < size(); ++i) {
    if (at(i) == alternative) return matched;
  }
  if (inline_count_ < INLINE) {
    inline_[inline_count_++] = alternative;
  } else {
    more_.push_back(alternative);
  }
  return matched;
}

void Lookahead::append(String& message, size_t i) const {
  const Alternative& alternative = at(i);
  if (alternative.is_word) message += "`";
  message += alternative.text;
  if (alternative.is_word) message += "`";
}

bool Lookahead::peek_string_literal() { return check(input_.peek_string_literal(), "string literal"); }

Error Lookahead::error() const {
  if (size() == 0) {
    if (input_.is_empty()) return input_.error(Message::ExpectedMoreTokens);
    return Error::at(input_.peek_tree()->span, Message::UnexpectedToken);
  }
  // "expected X", "expected X or Y", "expected one of: X, Y, Z".
  const bool listed = size() > 2;
  String message(listed ? "expected one of: " : "expected ");
  for (size_t i = 0; i < size(); ++i) {
    if (i != 0) message += listed ? ", " : " or ";
    append(message, i);
  }
  return input_.error(message);
}

}  // namespace marrowkit::syntax
