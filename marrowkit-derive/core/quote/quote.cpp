#include "quote/quote.h"

#include <stdexcept>
#include <string>

namespace marrowkit::quote {

void template_is_malformed(const char* why) { throw std::logic_error(why); }

namespace {

using detail::CharClass;
using detail::class_of;
using detail::skip_word;

constexpr size_t NO_ELEMENT = static_cast<size_t>(-1);

enum class PieceKind : uint8_t { End, Ident, Lifetime, Punct, Literal, Open, Close, Hole, Repeat };

// One lexical piece of a template. `text` is an identifier as written (with
// `r#`), a lifetime's name without its apostrophe, the one character of a
// punctuation or delimiter, a literal as written, or a hole's name.
struct Piece {
  PieceKind kind = PieceKind::End;
  std::string_view text;
  size_t next = 0;
  bool joint = false;
};

bool starts_interpolation(std::string_view t, size_t i) {
  return t[i] == '#' && i + 1 < t.size() && (class_of(t[i + 1]) == CharClass::Word || t[i + 1] == '(');
}

// Punctuation is joint when punctuation that stands for itself follows with
// no space between.
bool joins_next(std::string_view t, size_t next) {
  if (next >= t.size()) return false;
  const CharClass k = class_of(t[next]);
  return k == CharClass::Punct || k == CharClass::Apostrophe ||
         (k == CharClass::Hash && !starts_interpolation(t, next));
}

// A view into the template; positions come from the scan, so the bounds
// check of substr (which a debug build keeps as a call) is not needed.
std::string_view view(const char* p, size_t pos, size_t len) { return std::string_view(p + pos, len); }

// The piece at or after `pos` of a template that passed template_problem.
Piece next_piece(std::string_view t, size_t pos) {
  const char* p = t.data();
  const size_t n = t.size();
  while (pos < n && class_of(p[pos]) == CharClass::Space) ++pos;
  if (pos >= n) return Piece{PieceKind::End, {}, pos};
  const char c = p[pos];
  switch (class_of(c)) {
    case CharClass::Word: {
      size_t end = skip_word(p, pos + 1, n);
      if (c == 'r' && end == pos + 1 && end + 1 < n && p[end] == '#' &&
          class_of(p[end + 1]) == CharClass::Word) {
        end = skip_word(p, end + 1, n);
      }
      return Piece{PieceKind::Ident, view(p, pos, end - pos), end};
    }
    case CharClass::Digit: {
      const size_t end = skip_word(p, pos + 1, n);
      return Piece{PieceKind::Literal, view(p, pos, end - pos), end};
    }
    case CharClass::Hash:
      if (pos + 1 < n && p[pos + 1] == '(') return Piece{PieceKind::Repeat, view(p, pos, 2), pos + 2};
      if (pos + 1 < n && class_of(p[pos + 1]) == CharClass::Word) {
        const size_t end = skip_word(p, pos + 1, n);
        return Piece{PieceKind::Hole, view(p, pos + 1, end - pos - 1), end};
      }
      return Piece{PieceKind::Punct, view(p, pos, 1), pos + 1, joins_next(t, pos + 1)};
    case CharClass::Punct:
      return Piece{PieceKind::Punct, view(p, pos, 1), pos + 1, joins_next(t, pos + 1)};
    case CharClass::Apostrophe: {
      const size_t end = skip_word(p, pos + 1, n);
      return Piece{PieceKind::Lifetime, view(p, pos + 1, end - pos - 1), end};
    }
    case CharClass::Quote: {
      size_t i = pos + 1;
      while (i < n && p[i] != '"') i += p[i] == '\\' ? 2 : 1;
      const size_t end = i < n ? i + 1 : n;
      return Piece{PieceKind::Literal, view(p, pos, end - pos), end};
    }
    case CharClass::Open:
      return Piece{PieceKind::Open, view(p, pos, 1), pos + 1};
    case CharClass::Close:
      return Piece{PieceKind::Close, view(p, pos, 1), pos + 1};
    case CharClass::Space:
    case CharClass::Other:
      break;
  }
  // Not reached for a checked template.
  return Piece{PieceKind::End, {}, n};
}

bool is_private_module(std::string_view ident) {
  constexpr std::string_view PRIVATE = "__private21";
  return ident.size() == PRIVATE.size() && ident[0] == '_' && ident == PRIVATE;
}

Delimiter delimiter_of(char open) {
  return open == '(' ? Delimiter::Parenthesis : open == '[' ? Delimiter::Bracket : Delimiter::Brace;
}

// A template used with the wrong arguments is a bug of the code generator.
[[noreturn]] void generator_defect(std::string message, std::string_view tmpl) {
  message.append(" in the template \"").append(tmpl).append("\"");
  throw std::logic_error(message);
}

// A template's text takes some four bytes a token; holes add more.
size_t expected_tokens(Template tmpl) { return tmpl.text.size() / 4 + 8; }

std::string quoted_name(std::string_view name) { return std::string("`").append(name).append("`"); }

// One walk over one template. The template passed the compile-time check, so
// its groups are balanced, nest at most MAX_TEMPLATE_DEPTH deep and hold no
// nested repetition.
class Emitter {
 public:
  Emitter(TokenStream& out, SpanId span, std::string_view text, std::initializer_list<Arg> args)
      : out_(out), span_(span), text_(text), args_(args) {}

  void run() { emit_pieces(0, NO_ELEMENT); }

 private:
  const Arg& find(std::string_view name) const {
    for (const Arg& a : args_) {
      if (a.name == name) return a;
    }
    generator_defect("no argument for the hole " + quoted_name(name), text_);
  }

  // Emits pieces from `pos` up to the end of the template or to the `)` that
  // closes the enclosing repetition, whose position it returns.
  size_t emit_pieces(size_t pos, size_t element) {
    int local_depth = 0;
    for (;;) {
      const Piece p = next_piece(text_, pos);
      switch (p.kind) {
        case PieceKind::End:
          return pos;
        case PieceKind::Ident:
          out_.push_ident(p.text, is_private_module(p.text) ? SpanId::call_site() : span_);
          break;
        case PieceKind::Lifetime:
          out_.push_lifetime(p.text, span_);
          break;
        case PieceKind::Punct:
          out_.push_punct(p.text[0], p.joint ? Spacing::Joint : Spacing::Alone, span_);
          break;
        case PieceKind::Literal:
          out_.push_literal(p.text, span_);
          break;
        case PieceKind::Open:
          if (depth_ == detail::MAX_TEMPLATE_DEPTH) generator_defect("groups nested too deeply", text_);
          markers_[depth_++] = out_.open_group(delimiter_of(p.text[0]), span_, span_, span_);
          ++local_depth;
          break;
        case PieceKind::Close:
          if (local_depth == 0) return pos;
          --local_depth;
          out_.close_group(markers_[--depth_]);
          break;
        case PieceKind::Hole:
          emit_hole(find(p.text), element);
          break;
        case PieceKind::Repeat:
          pos = emit_repetition(p.next);
          continue;
      }
      pos = p.next;
    }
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
        if (element == NO_ELEMENT)
          generator_defect("list " + quoted_name(a.name) + " outside a repetition", text_);
        out_.append(a.list[element].slice());
        return;
    }
  }

  // Emits the repetition whose body starts at `body` and returns the position
  // after its closing `)*`.
  size_t emit_repetition(size_t body) {
    // First pass: the number of elements, from the lists named in the body.
    size_t count = NO_ELEMENT;
    std::string_view first_list;
    size_t pos = body;
    int local_depth = 0;
    for (;;) {
      const Piece p = next_piece(text_, pos);
      if (p.kind == PieceKind::End) return pos;
      if (p.kind == PieceKind::Open) ++local_depth;
      if (p.kind == PieceKind::Close && local_depth-- == 0) break;
      if (p.kind == PieceKind::Hole) {
        const Arg& a = find(p.text);
        if (a.kind == Arg::Kind::List) {
          if (count == NO_ELEMENT) {
            count = a.list.size();
            first_list = a.name;
          } else if (a.list.size() != count) {
            generator_defect("lists " + quoted_name(first_list) + " and " + quoted_name(a.name) +
                                 " of one repetition differ in length",
                             text_);
          }
        }
      }
      pos = p.next;
    }
    if (count == NO_ELEMENT) generator_defect("a repetition without a list argument", text_);
    // The checked template has `*` or a separator and `*` right after the `)`.
    const size_t after = next_piece(text_, pos).next;
    const char separator = after < text_.size() && text_[after] != '*' ? text_[after] : 0;

    for (size_t i = 0; i < count; ++i) {
      if (i > 0 && separator != 0) out_.push_punct(separator, Spacing::Alone, span_);
      emit_pieces(body, i);
    }
    return after + (separator != 0 ? 2 : 1);
  }

  TokenStream& out_;
  SpanId span_;
  std::string_view text_;
  std::initializer_list<Arg> args_;
  size_t markers_[detail::MAX_TEMPLATE_DEPTH] = {};
  int depth_ = 0;
};

}  // namespace

void Builder::emit(Template tmpl, std::initializer_list<Arg> args) const {
  Emitter(*out_, span_, tmpl.text, args).run();
}

TokenStream quote(Template tmpl, std::initializer_list<Arg> args) {
  TokenStream out;
  out.reserve(expected_tokens(tmpl));
  Builder(out).emit(tmpl, args);
  return out;
}

TokenStream quote_spanned(SpanId span, Template tmpl, std::initializer_list<Arg> args) {
  TokenStream out;
  out.reserve(expected_tokens(tmpl));
  Builder(out, span).emit(tmpl, args);
  return out;
}

}  // namespace marrowkit::quote
