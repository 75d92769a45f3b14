#include "quote/quote.h"
#include "base/defect.h"

#include "base/string.h"

#include "base/compiler.h"
#include "base/same_text.h"

namespace marrowkit::quote {

// Template tokens are built in place, here: the stream's push functions are
// calls in a debug build, which cost about as much as the token.
class TokenWriter {
 public:
  explicit TokenWriter(TokenStream& out) : out_(out) {}

  MARROWKIT_ALWAYS_INLINE Token& leaf(TokenKind kind, Str text, SpanId span) {
    Token& t = out_.add_entry();
    t.kind = kind;
    t.span = span;
    t.text = text;
    return t;
  }
  // Template punctuation views its character in the template, a static string.
  // The length is a size_t: an int would make the compiler check the
  // iterator-pair constructor's concepts, a cost for this whole file.
  MARROWKIT_ALWAYS_INLINE void punct(const char* c, Spacing spacing, SpanId span) {
    leaf(TokenKind::Punct, Str(c, size_t{1}), span).spacing = spacing;
  }
  MARROWKIT_ALWAYS_INLINE size_t open_group(Delimiter delimiter, SpanId span) {
    Token& t = leaf(TokenKind::Group, {}, span);
    t.delimiter = delimiter;
    t.open = span;
    t.close = span;
    return out_.entry_count() - 1;
  }
  void close_group(size_t marker) { out_.close_group(marker); }

 private:
  TokenStream& out_;
};

namespace {

using detail::CharClass;
using detail::class_of;

constexpr size_t NO_ELEMENT = static_cast<size_t>(-1);

// Punctuation is joint when punctuation that stands for itself follows with
// no space between: not the `#` that begins a hole or a repetition.
bool joins_next(const char* t, size_t next, size_t n) {
  if (next >= n) return false;
  switch (class_of(t[next])) {
    case CharClass::Punct:
    case CharClass::Apostrophe:
      return true;
    case CharClass::Hash:
      return next + 1 >= n || (t[next + 1] != '(' && class_of(t[next + 1]) != CharClass::Word);
    default:
      return false;
  }
}

// A view into the template; positions come from the scan, so the bounds
// check of substr (which a debug build keeps as a call) is not needed.
MARROWKIT_ALWAYS_INLINE inline Str view(const char* p, size_t pos, size_t len) { return Str(p + pos, len); }

// The end of the word (letters, digits, `_`) that starts at or before `i`.
// A template's text is a whole string literal, so its final NUL, no word
// character, ends every word without a bounds check.
size_t skip_word(const char* t, size_t i) {
  while (class_of(t[i]) <= CharClass::Digit) ++i;
  return i;
}

// The end of the identifier at `pos`, `r#` included for a raw one.
size_t ident_end(const char* t, size_t pos, size_t n) {
  const size_t end = skip_word(t, pos + 1);
  if (t[pos] == 'r' && end == pos + 1 && end + 1 < n && t[end] == '#' &&
      class_of(t[end + 1]) == CharClass::Word)
    return skip_word(t, end + 1);
  return end;
}

// The end of the string literal that starts at `pos`.
size_t string_end(const char* t, size_t pos, size_t n) {
  size_t i = pos + 1;
  while (i < n && t[i] != '"') i += t[i] == '\\' ? 2 : 1;
  return i < n ? i + 1 : n;
}

MARROWKIT_ALWAYS_INLINE inline bool is_private_module(Str ident) {
  constexpr Str PRIVATE = "__private21";
  return ident.size() == PRIVATE.size() && ident[0] == '_' && same_text(ident, PRIVATE);
}

MARROWKIT_ALWAYS_INLINE inline Delimiter delimiter_of(char open) {
  return open == '(' ? Delimiter::Parenthesis : open == '[' ? Delimiter::Bracket : Delimiter::Brace;
}

// A template used with the wrong arguments is a bug of the code generator;
// `hole` names the hole at fault, if one is.
[[noreturn]] void generator_defect(Str what, Str tmpl, Str hole = {}) {
  String message(what);
  if (!hole.empty()) message.append(" `").append(hole).append("`");
  message.append(" in the template \"").append(tmpl).append("\"");
  raise_defect(marrowkit::move(message));
}

// Room for one expansion, so that the stream grows once: a template's text
// takes some four bytes a token (the slack covers templates dense with `::`),
// and each argument adds its entries, a list's elements once each with a
// separator. A fill grows the stream itself if it must.
size_t expected_tokens(Str text, Span<const Arg> args) {
  size_t n = text.size() / 4 + 8;
  for (const Arg& a : args) {
    switch (a.kind) {
      case Arg::Kind::Slice:
        n += a.slice.entry_count();
        break;
      case Arg::Kind::Token:
        n += a.token->tree_size();
        break;
      case Arg::Kind::List:
        for (const TokenStream& item : a.list) n += item.entry_count() + 1;
        break;
      case Arg::Kind::Fill:
        break;
    }
  }
  return n;
}

// One walk over one template. The template passed the compile-time check, so
// its groups are balanced, nest at most MAX_TEMPLATE_DEPTH deep and hold no
// nested repetition.
class Emitter {
 public:
  Emitter(TokenStream& out, SpanId span, Str text, Span<const Arg> args)
      : out_(out), writer_(out), span_(span), text_(text), args_(args) {}

  void run() { emit_pieces(0, NO_ELEMENT); }

 private:
  // The argument of the hole `name`: holes take the arguments in the order
  // in which their names first appear.
  const Arg& find(Str name) {
    for (size_t i = 0; i < bound_; ++i) {
      if (same_text(Str(names_[i].text, names_[i].size), name)) return args_[i];
    }
    // Only a template the build did not check can have more holes.
    if (bound_ == args_.size() || bound_ == detail::MAX_TEMPLATE_HOLES)
      generator_defect("no argument for the hole", text_, name);
    names_[bound_] = {name.data(), name.size()};
    return args_[bound_++];
  }

  // Emits the template from `pos` up to its end or to the `)` that closes
  // the enclosing repetition, whose position it returns.
  size_t emit_pieces(size_t pos, size_t element) {
    const char* t = text_.data();
    const size_t n = text_.size();
    int local_depth = 0;
    while (pos < n) {
      const char c = t[pos];
      // Most tokens of a template are separated by one space.
      if (c == ' ') {
        ++pos;
        continue;
      }
      switch (class_of(c)) {
        case CharClass::Space:
          ++pos;
          break;
        case CharClass::Word: {
          const size_t end = ident_end(t, pos, n);
          const Str ident = view(t, pos, end - pos);
          writer_.leaf(TokenKind::Ident, ident, is_private_module(ident) ? SpanId::call_site() : span_);
          pos = end;
          break;
        }
        case CharClass::Digit: {
          const size_t end = skip_word(t, pos + 1);
          writer_.leaf(TokenKind::Literal, view(t, pos, end - pos), span_);
          pos = end;
          break;
        }
        case CharClass::Quote: {
          const size_t end = string_end(t, pos, n);
          writer_.leaf(TokenKind::Literal, view(t, pos, end - pos), span_);
          pos = end;
          break;
        }
        case CharClass::Apostrophe: {
          const size_t end = skip_word(t, pos + 1);
          writer_.punct(t + pos, Spacing::Joint, span_);
          writer_.leaf(TokenKind::Ident, view(t, pos + 1, end - pos - 1), span_);
          pos = end;
          break;
        }
        case CharClass::Hash:
          if (pos + 1 < n && t[pos + 1] == '(') {
            pos = emit_repetition(pos + 2);
            break;
          }
          if (pos + 1 < n && class_of(t[pos + 1]) == CharClass::Word) {
            const size_t end = skip_word(t, pos + 1);
            emit_hole(find(view(t, pos + 1, end - pos - 1)), element);
            pos = end;
            break;
          }
          [[fallthrough]];
        case CharClass::Punct:
          writer_.punct(t + pos, joins_next(t, pos + 1, n) ? Spacing::Joint : Spacing::Alone, span_);
          ++pos;
          break;
        case CharClass::Open:
          if (depth_ == detail::MAX_TEMPLATE_DEPTH) generator_defect("groups nested too deeply", text_);
          markers_[depth_++] = writer_.open_group(delimiter_of(c), span_);
          ++local_depth;
          ++pos;
          break;
        case CharClass::Close:
          if (local_depth == 0) return pos;
          --local_depth;
          writer_.close_group(markers_[--depth_]);
          ++pos;
          break;
        case CharClass::Other:
          // Not in a checked template.
          return n;
      }
    }
    return pos;
  }

  void emit_hole(const Arg& a, size_t element) {
    switch (a.kind) {
      case Arg::Kind::Slice:
        out_.append(a.slice);
        return;
      case Arg::Kind::Token:
        if (a.token->is_group()) {
          out_.append(TokenSlice(a.token, TokenSlice::next_tree(a.token)));
        } else {
          out_.push(*a.token);
        }
        return;
      case Arg::Kind::List:
        if (element == NO_ELEMENT) generator_defect("a list outside a repetition", text_);
        out_.append(a.list[element].slice());
        return;
      case Arg::Kind::Fill:
        (*a.fill)(Builder(out_, span_));
        return;
    }
  }

  // Emits the repetition whose body starts at `body` and returns the position
  // after its closing `)*`.
  size_t emit_repetition(size_t body) {
    const Repetition r = measure_repetition(body);
    if (r.close >= text_.size()) return r.close;
    if (r.count == NO_ELEMENT) generator_defect("a repetition without a list argument", text_);
    // The checked template has `*` or a separator and `*` right after the `)`.
    const size_t after = r.close + 1;
    const char separator = after < text_.size() && text_[after] != '*' ? text_[after] : 0;
    for (size_t i = 0; i < r.count; ++i) {
      if (i > 0 && separator != 0) writer_.punct(text_.data() + after, Spacing::Alone, span_);
      emit_pieces(body, i);
    }
    return after + (separator != 0 ? 2 : 1);
  }

  struct Repetition {
    size_t close;  // position of the `)` that ends the body
    size_t count;  // elements of its lists, NO_ELEMENT without a list
  };

  // The scan steps over whole tokens as emit_pieces reads them, so that no
  // `#` inside a literal or a raw identifier counts as a hole.
  Repetition measure_repetition(size_t body) {
    const char* t = text_.data();
    const size_t n = text_.size();
    size_t count = NO_ELEMENT;
    int local_depth = 0;
    size_t pos = body;
    while (pos < n) {
      switch (class_of(t[pos])) {
        case CharClass::Word:
          pos = ident_end(t, pos, n);
          break;
        case CharClass::Digit:
        case CharClass::Apostrophe:
          pos = skip_word(t, pos + 1);
          break;
        case CharClass::Quote:
          pos = string_end(t, pos, n);
          break;
        case CharClass::Open:
          ++local_depth;
          ++pos;
          break;
        case CharClass::Close:
          if (local_depth-- == 0) return {pos, count};
          ++pos;
          break;
        case CharClass::Hash: {
          if (pos + 1 >= n || class_of(t[pos + 1]) != CharClass::Word) {
            ++pos;
            break;
          }
          const size_t end = skip_word(t, pos + 1);
          const Arg& a = find(view(t, pos + 1, end - pos - 1));
          pos = end;
          if (a.kind != Arg::Kind::List) break;
          if (count == NO_ELEMENT) {
            count = a.list.size();
          } else if (a.list.size() != count) {
            generator_defect("the lists of one repetition differ in length", text_);
          }
          break;
        }
        default:
          ++pos;
          break;
      }
    }
    return {n, count};
  }

  TokenStream& out_;
  TokenWriter writer_;
  SpanId span_;
  Str text_;
  Span<const Arg> args_;
  // The names of the holes bound so far, in the order of their arguments;
  // left uninitialised as the markers are.
  struct BoundName {
    const char* text;
    size_t size;
  };
  BoundName names_[detail::MAX_TEMPLATE_HOLES];
  size_t bound_ = 0;
  // Written before read (depth_ counts the set ones); left uninitialised, as
  // clearing it would cost more than many a template.
  size_t markers_[detail::MAX_TEMPLATE_DEPTH];
  int depth_ = 0;
};

}  // namespace

void Builder::emit_args(Str text, Span<const Arg> args) const {
  out_->reserve_more(expected_tokens(text, args));
  Emitter(*out_, span_, text, args).run();
}

}  // namespace marrowkit::quote
