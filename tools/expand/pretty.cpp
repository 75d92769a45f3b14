#include "pretty.h"

#include <vector>

#include "pieces.h"

namespace marrowkit::expand_tool {

namespace {

// A brace group at most this long, without statements or nested braces,
// stays on one line: `Self { path, cause }`, `Missing { .. }`.
constexpr size_t INLINE_BRACE_TEXT = 40;

bool is_punct(const Piece& p, std::string_view text) { return p.kind == PieceKind::Punct && p.text == text; }
bool is_brace(const Piece& p, PieceKind kind) { return p.kind == kind && p.delimiter == Delimiter::Brace; }

// For each open brace, whether its group stays on one line.
std::vector<bool> inline_braces(const std::vector<Piece>& pieces) {
  std::vector<bool> inline_at(pieces.size(), false);
  std::vector<size_t> open;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].kind == PieceKind::Open) open.push_back(i);
    if (pieces[i].kind != PieceKind::Close || open.empty()) continue;
    const size_t start = open.back();
    open.pop_back();
    if (!is_brace(pieces[start], PieceKind::Open)) continue;
    size_t text = 0;
    bool simple = true;
    for (size_t k = start + 1; k < i && simple; ++k) {
      text += pieces[k].text.size() + 1;
      simple =
          pieces[k].delimiter != Delimiter::Brace && !is_punct(pieces[k], ";") && !is_punct(pieces[k], "#");
    }
    inline_at[start] = simple && text <= INLINE_BRACE_TEXT;
  }
  return inline_at;
}

class Printer {
 public:
  Printer(const std::vector<Piece>& pieces, PrettyStyle style)
      : pieces_(pieces), inline_at_(inline_braces(pieces)), exact_(style == PrettyStyle::Exact) {}

  std::string run() {
    for (size_t i = 0; i < pieces_.size(); ++i) print(i);
    if (!line_.empty()) break_line();
    return std::move(out_);
  }

 private:
  void print(size_t i) {
    const Piece& piece = pieces_[i];
    if (want_break_ && !stays_on_line(piece) && !(exact_ && spacer_.must_touch(piece))) break_line();
    want_break_ = false;
    const bool block_close = is_brace(piece, PieceKind::Close) && open_.back().block;
    if (block_close) {
      if (!line_.empty()) break_line();
      if (indent_ > 0) --indent_;
    }
    if (line_.empty()) line_indent_ = indent_;
    if (!line_.empty() && (spacer_.space_before(piece) || (exact_ && spacer_.must_not_touch(piece))))
      line_ += ' ';
    if (line_.empty() && is_punct(piece, "#")) attribute_depth_ = open_.size();
    line_ += piece.text;
    spacer_.push(piece);

    switch (piece.kind) {
      case PieceKind::Open: {
        const bool block = piece.delimiter == Delimiter::Brace && !inline_at_[i];
        open_.push_back(Open{piece.delimiter, block, block});
        if (block) {
          ++indent_;
          want_break_ = true;
        }
        break;
      }
      case PieceKind::Close:
        if (open_.size() > 1) open_.pop_back();
        // An item ends at its `}`, even a short one: `impl ... {}`.
        if (block_close || (is_brace(piece, PieceKind::Close) && open_.back().block && starts_item(i + 1))) {
          want_break_ = true;
        } else if (piece.delimiter == Delimiter::Bracket && attribute_depth_ == open_.size()) {
          attribute_depth_ = NO_ATTRIBUTE;
          want_break_ = true;
        }
        break;
      case PieceKind::Punct:
        if (piece.text == ";" && open_.back().block) want_break_ = true;
        if (piece.text == "," && open_.back().breaks_commas) want_break_ = true;
        break;
      case PieceKind::Ident:
      case PieceKind::Literal:
        break;
    }
  }

  bool starts_item(size_t i) const {
    if (i >= pieces_.size()) return false;
    const Piece& p = pieces_[i];
    return is_punct(p, "#") || (p.kind == PieceKind::Ident && (p.text == "impl" || p.text == "fn"));
  }

  // Pieces that read best glued to the `}` or `]` before them.
  static bool stays_on_line(const Piece& p) {
    if (p.kind == PieceKind::Close && p.delimiter != Delimiter::Brace) return true;
    return p.kind == PieceKind::Punct && (p.text == "," || p.text == ";" || p.text == "." || p.text == "?");
  }

  void break_line() {
    out_.append(static_cast<size_t>(line_indent_) * 4, ' ');
    out_ += line_;
    out_ += '\n';
    line_.clear();
    spacer_.reset();
  }

  struct Open {
    Delimiter delimiter;
    // Laid out over several lines, its contents one level further in.
    bool block;
    // A line break after each `,`: match arms, fields.
    bool breaks_commas;
  };
  static constexpr size_t NO_ATTRIBUTE = static_cast<size_t>(-1);

  const std::vector<Piece>& pieces_;
  const std::vector<bool> inline_at_;
  const bool exact_;
  std::string out_;
  std::string line_;
  int indent_ = 0;
  int line_indent_ = 0;
  bool want_break_ = false;
  // The top level counts as a block, so the stack is never empty.
  std::vector<Open> open_{Open{Delimiter::Brace, true, false}};
  // Nesting depth at which an attribute began a line, so its `]` ends it.
  size_t attribute_depth_ = NO_ATTRIBUTE;
  Spacer spacer_;
};

}  // namespace

std::string pretty_print(TokenSlice tokens, PrettyStyle style) {
  const std::vector<Piece> pieces = flatten(tokens);
  return Printer(pieces, style).run();
}

}  // namespace marrowkit::expand_tool
