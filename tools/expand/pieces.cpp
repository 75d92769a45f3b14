/*
 * Turns a token tree into a flat list of printable pieces and decides what goes between two
 * neighbours. The tree is walked once; a Spacer then takes the pieces in order. A caller asks
 * about the next piece first and pushes it afterwards, because the answers rest on the previous
 * piece and on the angle bracket state that push keeps.
 */
#include "pieces.h"

#include <algorithm>
#include <array>

#include "token/lexical.h"
#include "token/text_form.h"

namespace marrowkit::expand_tool {

namespace {

// Words after which `(`, `<` or `::` start something new rather than call,
// parametrise or continue a path.
constexpr std::array<std::string_view, 24> KEYWORDS = {
    "as",  "async", "break", "const",  "continue", "dyn",    "else",  "fn",
    "for", "if",    "impl",  "in",     "let",      "loop",   "match", "move",
    "mut", "pub",   "ref",   "return", "static",   "unsafe", "use",   "where"};

bool is_keyword(const Piece& p) {
  return p.kind == PieceKind::Ident && std::find(KEYWORDS.begin(), KEYWORDS.end(), p.text) != KEYWORDS.end();
}

bool is_name(const Piece& p) { return p.kind == PieceKind::Ident && !is_keyword(p); }

bool is_punct(const Piece& p, char c) {
  return p.kind == PieceKind::Punct && p.text.size() == 1 && p.text[0] == c;
}

// Recurses into groups, so the pieces keep source order. A piece only views its text, so the
// storage behind the tokens must outlive it.
void flatten_into(TokenSlice tokens, std::vector<Piece>& out) {
  for (const Token& t : tokens) {
    switch (t.kind) {
      case TokenKind::Ident:
        out.push_back(Piece{PieceKind::Ident, t.text, t.spacing, t.delimiter, t.span});
        break;
      case TokenKind::Punct:
        out.push_back(Piece{PieceKind::Punct, t.text, t.spacing, t.delimiter, t.span});
        break;
      case TokenKind::Literal:
        out.push_back(Piece{PieceKind::Literal, t.text, t.spacing, t.delimiter, t.span});
        break;
      case TokenKind::Group:
        if (t.delimiter == Delimiter::None) {
          flatten_into(TokenSlice::contents(&t), out);
          break;
        }
        out.push_back(
            Piece{PieceKind::Open, open_delimiter_text(t.delimiter), Spacing::Alone, t.delimiter, t.open});
        flatten_into(TokenSlice::contents(&t), out);
        out.push_back(
            Piece{PieceKind::Close, close_delimiter_text(t.delimiter), Spacing::Alone, t.delimiter, t.close});
        break;
    }
  }
}

}  // namespace

std::vector<Piece> flatten(TokenSlice tokens) {
  std::vector<Piece> out;
  flatten_into(tokens, out);
  return out;
}

// The first rule that matches decides, so their order matters: the second `:` of `::` is settled
// by the joint test and never reaches the switch.
bool Spacer::space_before(const Piece& next) const {
  if (!has_prev_) return false;
  const Piece& prev = prev_;
  if (prev.kind == PieceKind::Punct && prev.spacing == Spacing::Joint) return false;
  // `(` and `[` hug their contents; `{` does so only when its `}` follows at once: `{}`, but `{ x
  // }`.
  if (prev.kind == PieceKind::Open && (prev.delimiter != Delimiter::Brace || next.kind == PieceKind::Close)) {
    return false;
  }
  if (next.kind == PieceKind::Close && next.delimiter != Delimiter::Brace) return false;
  const bool prev_closes_generics = prev_closes_generics_ && !prev_closes_impl_generics_;
  if (prev_ends_path_sep_ || is_punct(prev, '#') || is_punct(prev, '&') || is_punct(prev, '<')) return false;
  if (is_punct(prev, '\'')) return false;
  if (is_punct(prev, '.') && (next.kind == PieceKind::Ident || next.kind == PieceKind::Literal)) return false;
  if (is_punct(prev, '!') && next.kind == PieceKind::Open && next.delimiter != Delimiter::Brace) return false;
  if (next.kind == PieceKind::Punct) {
    switch (next.text[0]) {
      case ',':
      case ';':
      case '?':
        return false;
      case '.':
        return !(prev.kind == PieceKind::Ident || prev.kind == PieceKind::Literal ||
                 prev.kind == PieceKind::Close);
      case '!':
        // Glued in `println!`, apart in `if !x`, since `if` is a keyword and not a name.
        return !is_name(prev);
      case ':':
        // `a: T` and `a::b` glue to a name; a leading `::` stands apart.
        if (next.spacing == Spacing::Alone) return false;
        // A joint `:` opens a path separator: `Vec<T>::new` is glued, while `impl<T>
        // ::core::fmt::Display` keeps its space.
        return !(is_name(prev) || prev_closes_generics);
      case '<':
        return !(is_name(prev) || prev.text == "impl" || prev.text == "for");
      case '>':
        return false;
      default:
        return true;
    }
  }
  if (next.kind == PieceKind::Open && next.delimiter != Delimiter::Brace) {
    return !(is_name(prev) || prev_closes_generics);
  }
  return true;
}

namespace {

// As the lexer reads: a quote starts a lifetime whatever came before it.
bool lexes_joined(const Piece& prev, const Piece& next) {
  if (prev.kind != PieceKind::Punct) return false;
  if (is_punct(prev, '\'')) return true;
  return next.kind == PieceKind::Punct && is_punct_char(next.text[0]);
}

}  // namespace

bool Spacer::must_touch(const Piece& next) const {
  return has_prev_ && prev_.spacing == Spacing::Joint && lexes_joined(prev_, next);
}

// Can overrule space_before, which wants no space after `<` even where an Alone `<` meets `&`.
bool Spacer::must_not_touch(const Piece& next) const {
  return has_prev_ && prev_.spacing == Spacing::Alone && lexes_joined(prev_, next);
}

void Spacer::push(const Piece& piece) {
  // Read from the old prev_, which is replaced only at the end of this method.
  const bool after_joint = has_prev_ && prev_.kind == PieceKind::Punct && prev_.spacing == Spacing::Joint;
  prev_ends_path_sep_ = after_joint && is_punct(prev_, ':') && is_punct(piece, ':');
  prev_closes_generics_ = false;
  prev_closes_impl_generics_ = false;
  if (is_punct(piece, '<') && !after_joint) {
    // Remembers the depth outside the impl generics. In `impl<T: Into<U>>` that is 0; the depth
    // climbs to 2, the first `>` brings it to 1 and the second back to 0, which marks the end.
    if (has_prev_ && prev_.text == "impl") impl_angle_depth_ = angle_depth_;
    ++angle_depth_;
  } else if (is_punct(piece, '>') && !(after_joint && (is_punct(prev_, '-') || is_punct(prev_, '=')))) {
    // Without this check an unmatched `>` would take the depth to -1, the value that means no impl
    // generics are open, and so pass for their end.
    if (angle_depth_ > 0) --angle_depth_;
    prev_closes_generics_ = true;
    if (angle_depth_ == impl_angle_depth_) {
      prev_closes_impl_generics_ = true;
      // Cleared so that in `impl<T> Foo<T>` the second `>`, also back at depth 0, counts as
      // closing ordinary generics.
      impl_angle_depth_ = -1;
    }
  }
  prev_ = piece;
  has_prev_ = true;
}

}  // namespace marrowkit::expand_tool
