/*
 * Turns source text into token trees in one pass from left to right. The main loop skips
 * whitespace and comments, then the first character picks the routine that moves over one token
 * and appends it with its span to the output stream. Opening brackets go on a stack that their
 * closing ones must match in reverse order. The first error is kept and ends the loop, so a
 * routine that fails records it and returns. Identifiers and literals are cut from the source as
 * written, while doc comments are rewritten as attribute tokens.
 */
#include "lex/lexer.h"

#include "base/optional.h"

#include "base/vec.h"

#include "token/ident_chars.h"
#include "token/lexical.h"
#include "token/string_literal.h"

namespace marrowkit::lex {

namespace {

// A size of 0 means no character was decoded. Both tests are then false, which also ends the loops
// that advance by the size of the decoded character.
bool is_ident_start(DecodedChar c) { return c.size != 0 && marrowkit::is_ident_start(c.code); }
bool is_ident_continue(DecodedChar c) { return c.size != 0 && marrowkit::is_ident_continue(c.code); }

// The Unicode Pattern_White_Space set. Other spaces, such as U+00A0, are not skipped and end up as
// an unknown start of token.
bool is_whitespace(uint32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0x200E || c == 0x200F || c == 0x2028 ||
         c == 0x2029;
}

// Digits of all bases are taken as decimal ones: the compiler reports a digit
// out of range, not the lexer.
bool is_digit(char c, bool hex) {
  if (c >= '0' && c <= '9') return true;
  // Letters count only in base 16, so `1f32` stops after the `1` and leaves `f32` to the suffix
  // scan, while `0x1f32` is digits throughout.
  return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// One bracket still open: the group's marker in the output stream, the character that must close
// it, and where it began, for the group's span and for errors.
struct OpenDelimiter {
  size_t marker;
  char close;
  SourcePoint at;
};

class Lexer {
 public:
  Lexer(Str source, Context& cx) : src_(source), cx_(cx) {}

  Result<TokenStream, LexError> run() {
    // Only a starting capacity, guessed at one token per four bytes; the stream may outgrow it.
    out_.reserve(src_.size() / 4 + 4);
    skip_preamble();
    while (!error_) {
      skip_trivia();
      // Skipping trivia can reach the end or fail on a block comment, so both are tested again
      // before a token is read.
      if (error_ || pos_ >= src_.size()) break;
      lex_token();
    }
    // With several brackets open, the innermost one is reported, as it is on top of the stack.
    if (!error_ && !open_.empty()) {
      String message = "unclosed delimiter: `";
      message += delimiter_char_opening(open_.back().close);
      message += '`';
      fail(marrowkit::move(message), open_.back().at);
    }
    if (error_) return marrowkit::move(*error_);
    return marrowkit::move(out_);
  }

 private:
  // Gives NUL past the end, so lookahead needs no bounds test. A NUL in the source looks the same,
  // so loops that must tell the two apart ask `at_end`.
  char peek(size_t ahead = 0) const { return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0'; }
  bool at_end(size_t ahead = 0) const { return pos_ + ahead >= src_.size(); }
  bool starts_with(Str s) const { return src_.substr(pos_).starts_with(s); }
  DecodedChar peek_char(size_t ahead_bytes = 0) const { return decode_utf8(src_, pos_ + ahead_bytes); }
  SourcePoint point() const { return {line_, column_}; }

  // Moves over `n` bytes, counting lines and characters.
  void advance(size_t n) {
    // Clamped to the source size, which keeps `pos_` valid for `substr`.
    size_t end = pos_ + n < src_.size() ? pos_ + n : src_.size();
    for (; pos_ < end; ++pos_) {
      unsigned char c = static_cast<unsigned char>(src_[pos_]);
      if (c == '\n') {
        ++line_;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte
        // `é` adds one column.
        column_ = 0;
      } else if ((c & 0xC0) != 0x80) {
        ++column_;
      }
    }
  }

  void fail(String message, SourcePoint at) {
    // A later error never replaces the first.
    if (!error_) error_ = LexError{marrowkit::move(message), at};
  }

  // The span ends at the current position, so call this after moving over the token.
  SpanId span_from(SourcePoint begin) { return cx_.spans.add_source({begin, point()}); }

  static char delimiter_char_opening(char close) { return close == ')' ? '(' : close == ']' ? '[' : '{'; }

  void skip_preamble() {
    // The byte order mark is skipped without `advance`, so the first character after it is still
    // at column 0.
    if (starts_with("\xEF\xBB\xBF")) pos_ += 3;
    if (!starts_with("#!")) return;
    // A first line `#!...` is a shebang unless it starts an inner attribute.
    size_t i = pos_ + 2;
    while (i < src_.size() && (src_[i] == ' ' || src_[i] == '\t' || src_[i] == '\n' || src_[i] == '\r')) ++i;
    // `#![allow(x)]` is left for the token loop, whereas `#!/bin/sh` is skipped up to its newline.
    if (i < src_.size() && src_[i] == '[') return;
    while (!at_end() && peek() != '\n') advance(1);
  }

  void skip_trivia() {
    while (!at_end() && !error_) {
      DecodedChar c = peek_char();
      if (c.size != 0 && is_whitespace(c.code)) {
        // Newlines pass through here too, which keeps the line count right.
        advance(c.size);
      } else if (starts_with("//")) {
        line_comment();
      } else if (starts_with("/*")) {
        block_comment();
      } else {
        // A lone `/` also ends up here and is left to `lex_token`.
        return;
      }
    }
  }

  void line_comment() {
    SourcePoint begin = point();
    size_t start = pos_;
    size_t end = src_.find('\n', pos_);
    if (end == Str::npos) end = src_.size();
    Str comment = src_.substr(start, end - start);
    advance(end - start);
    // Four or more slashes make a plain comment, not a doc comment.
    bool outer = comment.starts_with("///") && !comment.starts_with("////");
    bool inner = comment.starts_with("//!");
    if (!outer && !inner) return;
    Str text = comment.substr(3);
    // With CRLF line ends the comment runs up to the `\n`, so the `\r` must be cut from the doc
    // text.
    if (text.ends_with('\r')) text.remove_suffix(1);
    push_doc(text, inner, span_from(begin));
  }

  void block_comment() {
    SourcePoint begin = point();
    size_t start = pos_;
    advance(2);
    uint32_t depth = 1;
    while (depth > 0) {
      if (at_end()) return fail("unterminated block comment", begin);
      if (starts_with("/*")) {
        ++depth;
        advance(2);
      } else if (starts_with("*/")) {
        --depth;
        advance(2);
      } else {
        advance(1);
      }
    }
    Str comment = src_.substr(start, pos_ - start);
    bool outer = comment.size() > 4 && comment[2] == '*' && comment[3] != '*';
    bool inner = comment[2] == '!';
    if (!outer && !inner) return;
    push_doc(comment.substr(3, comment.size() - 5), inner, span_from(begin));
  }

  void push_doc(Str text, bool inner, SpanId span) {
    // The literal is written as the derive writes its own, so that one
    // writer serves both; only the value matters to a reader of the tokens.
    const String literal = string_literal_text(text);
    // All the tokens made here share the span of the whole comment.
    out_.push_punct('#', Spacing::Alone, span);
    if (inner) out_.push_punct('!', Spacing::Alone, span);
    size_t group = out_.open_group(Delimiter::Bracket, span);
    out_.push_ident("doc", span);
    out_.push_punct('=', Spacing::Alone, span);
    // `literal` is a local that ends with this call, so the token must view a saved copy.
    out_.push_literal(cx_.text.save(literal), span);
    out_.close_group(group);
  }

  void lex_token() {
    char c = peek();
    if (c == '(' || c == '[' || c == '{') return open_delimiter(c);
    if (c == ')' || c == ']' || c == '}') return close_delimiter(c);
    if (c == '"') return quoted_from(point(), pos_, '"', "unterminated double quote string");
    if (c == '\'') return quote_or_lifetime();
    if (c >= '0' && c <= '9') return number();
    if (is_punct_char(c)) {
      SourcePoint begin = point();
      advance(1);
      // The character after this one decides the spacing: in `+=` followed by a space, `+` is
      // Joint and `=` is Alone.
      out_.push_punct(c, is_punct_char(peek()) ? Spacing::Joint : Spacing::Alone, span_from(begin));
      return;
    }
    DecodedChar ch = peek_char();
    if (is_ident_start(ch)) return word();
    // The caller has ruled out the end of input, so a size of 0 means undecodable bytes. This must
    // come before the message below, which quotes the character.
    if (ch.size == 0) return fail("invalid UTF-8 in source", point());
    String message = "unknown start of token: ";
    message += src_.substr(pos_, ch.size);
    fail(marrowkit::move(message), point());
  }

  void open_delimiter(char c) {
    SourcePoint begin = point();
    advance(1);
    SpanId open = span_from(begin);
    Delimiter d = c == '(' ? Delimiter::Parenthesis : c == '[' ? Delimiter::Bracket : Delimiter::Brace;
    // The opening span stands in for all three until `close_delimiter` sets the group's whole and
    // closing spans.
    size_t marker = out_.open_group(d, open, open, open);
    open_.push_back({marker, c == '(' ? ')' : c == '[' ? ']' : '}', begin});
  }

  void close_delimiter(char c) {
    SourcePoint begin = point();
    // Tested before `back()`, which needs an open group.
    if (open_.empty()) return fail(String("unexpected closing delimiter: `") + c + "`", begin);
    if (open_.back().close != c) return fail(String("mismatched closing delimiter: `") + c + "`", begin);
    advance(1);
    SpanId close = span_from(begin);
    // Runs from the opening bracket to just after the closing one.
    SpanId whole = cx_.spans.add_source({open_.back().at, point()});
    out_.close_group(open_.back().marker, whole, close);
    open_.pop_back();
  }

  // Identifiers, raw identifiers and the literals that start with a prefix
  // letter: raw strings, byte and C strings, bytes.
  void word() {
    SourcePoint begin = point();
    size_t start = pos_;
    char c0 = peek();
    if (c0 == 'b' && peek(1) == '\'') return prefixed(1, begin, start, '\'');
    if ((c0 == 'b' || c0 == 'c') && peek(1) == '"') return prefixed(1, begin, start, '"');
    // The offset just past the `r`: 1 for `r`, 2 for `br` or `cr`, and 0 when no raw form can
    // start here.
    size_t raw_at = c0 == 'r' ? 1 : ((c0 == 'b' || c0 == 'c') && peek(1) == 'r') ? 2 : 0;
    if (raw_at != 0 && (peek(raw_at) == '"' || peek(raw_at) == '#')) {
      size_t hashes = 0;
      while (peek(raw_at + hashes) == '#') ++hashes;
      // The hashes are only counted so far, not passed, so `br#x` can still fall through and give
      // the identifier `br`.
      if (peek(raw_at + hashes) == '"') return raw_string(raw_at, hashes, begin, start);
      if (raw_at == 1 && hashes == 1 && is_ident_start(peek_char(2))) return raw_ident(begin, start);
    }
    while (is_ident_continue(peek_char())) advance(peek_char().size);
    out_.push_ident(src_.substr(start, pos_ - start), span_from(begin));
  }

  void raw_ident(SourcePoint begin, size_t start) {
    advance(2);
    size_t name_start = pos_;
    while (is_ident_continue(peek_char())) advance(peek_char().size);
    Str name = src_.substr(name_start, pos_ - name_start);
    // The name is tested without `r#`, but the token text keeps it.
    if (!has_raw_form(name)) return fail("`" + String(name) + "` cannot be a raw identifier", begin);
    out_.push_ident(src_.substr(start, pos_ - start), span_from(begin));
  }

  void prefixed(size_t prefix, SourcePoint begin, size_t start, char quote) {
    // Moves onto the quote, while `begin` and `start` stay at the prefix so that the token
    // includes it.
    advance(prefix);
    if (quote == '"') return quoted_from(begin, start, '"', "unterminated double quote byte string");
    quoted_from(begin, start, '\'', "unterminated byte constant");
  }

  // A quoted literal from the opening quote at the current position, with
  // escapes and an optional suffix; `begin`/`start` include any prefix.
  void quoted_from(SourcePoint begin, size_t start, char quote, const char* unterminated) {
    advance(1);
    for (;;) {
      if (at_end()) return fail(unterminated, begin);
      char c = peek();
      if (c == quote) break;
      // Strings may run over several lines; character and byte constants may not.
      if (quote == '\'' && c == '\n') return fail(unterminated, begin);
      // A backslash takes the next byte with it, so `\"` does not end the string. Stepping by
      // bytes is enough, as no later byte of a UTF-8 character equals a quote or a backslash.
      advance(c == '\\' && !at_end(1) ? 2 : 1);
    }
    advance(1);
    finish_literal(begin, start);
  }

  void raw_string(size_t prefix, size_t hashes, SourcePoint begin, size_t start) {
    // Passes the prefix, the hashes and the opening quote: four bytes for `r##"`.
    advance(prefix + hashes + 1);
    for (;;) {
      if (at_end()) return fail("unterminated raw string", begin);
      if (peek() == '"') {
        size_t n = 0;
        while (n < hashes && peek(1 + n) == '#') ++n;
        // A quote with too few hashes is content: in `r##"a"#b"##` the quote after `a` has one of
        // the two it needs. Backslashes have no meaning here.
        if (n == hashes) {
          advance(1 + hashes);
          break;
        }
      }
      advance(1);
    }
    finish_literal(begin, start);
  }

  void finish_literal(SourcePoint begin, size_t start) {
    // A suffix such as the `u8` of `1u8` becomes part of the literal's text.
    if (is_ident_start(peek_char())) {
      while (is_ident_continue(peek_char())) advance(peek_char().size);
    }
    out_.push_literal(src_.substr(start, pos_ - start), span_from(begin));
  }

  // `'` starts a character literal or a lifetime; the character after the
  // next one tells them apart.
  void quote_or_lifetime() {
    SourcePoint begin = point();
    size_t start = pos_;
    DecodedChar next = peek_char(1);
    // The decoded size finds the closing quote after a wider character: in `'é'` it is at offset
    // 3, not 2.
    bool is_char = peek(1) == '\\' || (next.size != 0 && peek(1 + next.size) == '\'');
    if (!is_char && is_ident_start(next)) {
      advance(1);
      SpanId apostrophe = span_from(begin);
      SourcePoint name_begin = point();
      size_t name_start = pos_;
      // A raw lifetime, `'r#name`, keeps its prefix as a raw identifier does.
      const bool raw = peek() == 'r' && peek(1) == '#' && is_ident_start(peek_char(2));
      if (raw) advance(2);
      while (is_ident_continue(peek_char())) advance(peek_char().size);
      // The offset of 2 leaves `r#` out of the name being tested.
      if (raw && !has_raw_form(src_.substr(name_start + 2, pos_ - name_start - 2))) {
        return fail(
            "`" + String(src_.substr(name_start + 2, pos_ - name_start - 2)) + "` cannot be a raw lifetime",
            begin);
      }
      // Text such as `'ab'` is first read as a lifetime, and the quote behind it shows that it was
      // meant as a character.
      if (peek() == '\'') return fail("character literal may only contain one codepoint", begin);
      // A lifetime is two tokens, a Joint apostrophe and an identifier, each with its own span.
      out_.push_punct('\'', Spacing::Joint, apostrophe);
      out_.push_ident(src_.substr(name_start, pos_ - name_start), span_from(name_begin));
      return;
    }
    if (!is_char || peek(1) == '\n') return fail("unterminated character literal", begin);
    quoted_from(begin, start, '\'', "unterminated character literal");
  }

  void number() {
    SourcePoint begin = point();
    size_t start = pos_;
    int base = 10;
    if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'o' || peek(1) == 'b')) {
      base = peek(1) == 'x' ? 16 : peek(1) == 'o' ? 8 : 2;
      advance(2);
    }
    digits(base == 16);
    // Other bases have neither fraction nor exponent, so the `e3` in `0b1e3` is read as a suffix.
    if (base == 10) {
      // `1.` is a float unless a range, a field or a method follows.
      if (peek() == '.' && peek(1) != '.' && !is_ident_start(peek_char(1))) {
        advance(1);
        if (peek() >= '0' && peek() <= '9') digits(false);
      }
      exponent();
    }
    finish_literal(begin, start);
  }

  void digits(bool hex) {
    while (is_digit(peek(), hex) || peek() == '_') advance(1);
  }

  void exponent() {
    // Looks ahead before moving: `1e+5` is taken whole, but `1em` has no digit after the `e`, so
    // nothing is passed and `em` becomes the suffix.
    if (peek() != 'e' && peek() != 'E') return;
    size_t i = 1;
    if (peek(i) == '+' || peek(i) == '-') ++i;
    while (peek(i) == '_') ++i;
    if (peek(i) < '0' || peek(i) > '9') return;
    advance(i);
    digits(false);
  }

  Str src_;
  Context& cx_;
  // A byte offset into `src_`, moved together with the line, counted from 1, and the column,
  // counted in characters from 0.
  size_t pos_ = 0;
  uint32_t line_ = 1;
  uint32_t column_ = 0;
  TokenStream out_;
  Vec<OpenDelimiter> open_;
  Optional<LexError> error_;
};

}  // namespace

// Each call uses a fresh Lexer, as `run` moves its results out.
Result<TokenStream, LexError> lex(Str source, Context& cx) { return Lexer(source, cx).run(); }

}  // namespace marrowkit::lex
