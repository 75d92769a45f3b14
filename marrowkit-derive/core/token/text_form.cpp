#include "token/text_form.h"

#include <vector>

namespace marrowkit {

namespace {

struct OpenGroupInText {
  const Token* end;
  Delimiter delimiter;
};

// Writes atoms separated by single spaces. A joint punctuation glues to a
// punctuation right after it, as in `::` or `=>`; a quote glues to the
// identifier of its lifetime. Anything else after a joint punctuation stands
// apart, so the text does not depend on what followed a token in its source.
class TextWriter {
 public:
  explicit TextWriter(std::string& out) : out_(out) {}

  void atom(std::string_view text, TokenKind kind, bool joint = false) {
    const bool glued = glue_ == Glue::ToPunct ? kind == TokenKind::Punct : glue_ == Glue::ToAnything;
    if (!out_.empty() && !glued) out_ += ' ';
    out_ += text;
    if (!joint) {
      glue_ = Glue::None;
    } else {
      glue_ = text == "'" ? Glue::ToAnything : Glue::ToPunct;
    }
  }

 private:
  enum class Glue { None, ToPunct, ToAnything };
  std::string& out_;
  Glue glue_ = Glue::None;
};

}  // namespace

std::string_view open_delimiter_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return "(";
    case Delimiter::Brace:
      return "{";
    case Delimiter::Bracket:
      return "[";
    case Delimiter::None:
      return "";
  }
  return "";
}

std::string_view close_delimiter_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return ")";
    case Delimiter::Brace:
      return "}";
    case Delimiter::Bracket:
      return "]";
    case Delimiter::None:
      return "";
  }
  return "";
}

std::string to_text(TokenSlice tokens, bool mark_invisible) {
  std::string out;
  out.reserve(tokens.entry_count() * 4);
  TextWriter writer(out);
  std::vector<OpenGroupInText> open;
  const Token* end = tokens.end_ptr();
  auto close_finished = [&](const Token* at) {
    while (!open.empty() && at >= open.back().end) {
      if (open.back().delimiter != Delimiter::None || mark_invisible)
        writer.atom(
            open.back().delimiter == Delimiter::None ? "\u27e7" : close_delimiter_text(open.back().delimiter),
            TokenKind::Group);
      open.pop_back();
    }
  };
  for (const Token* t = tokens.begin_ptr(); t < end; ++t) {
    close_finished(t);
    switch (t->kind) {
      case TokenKind::Ident:
      case TokenKind::Literal:
        writer.atom(t->text, t->kind);
        break;
      case TokenKind::Punct:
        writer.atom(t->text, t->kind, t->spacing == Spacing::Joint);
        break;
      case TokenKind::Group: {
        if (t->delimiter != Delimiter::None || mark_invisible)
          writer.atom(t->delimiter == Delimiter::None ? "\u27e6" : open_delimiter_text(t->delimiter),
                      TokenKind::Group);
        // A group never reaches past its parent, even in a damaged buffer.
        const Token* limit = open.empty() ? end : open.back().end;
        size_t room = static_cast<size_t>(limit - t) - 1;
        open.push_back({t + 1 + (t->extent < room ? t->extent : room), t->delimiter});
        break;
      }
    }
  }
  close_finished(end);
  return out;
}

}  // namespace marrowkit
