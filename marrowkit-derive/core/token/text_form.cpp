#include "token/text_form.h"

#include <vector>

namespace marrowkit {

namespace {

struct OpenGroupInText {
  const Token* end;
  Delimiter delimiter;
};

// Writes atoms separated by single spaces, except right after a joint
// punctuation, which glues to whatever follows.
class TextWriter {
 public:
  explicit TextWriter(std::string& out) : out_(out) {}

  void atom(std::string_view text, bool joint = false) {
    if (!out_.empty() && !glue_) out_ += ' ';
    out_ += text;
    glue_ = joint;
  }

 private:
  std::string& out_;
  bool glue_ = false;
};

std::string_view open_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return "(";
    case Delimiter::Brace:
      return "{";
    case Delimiter::Bracket:
      return "[";
    case Delimiter::None:
      return "\u27e6";
  }
  return "";
}

std::string_view close_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return ")";
    case Delimiter::Brace:
      return "}";
    case Delimiter::Bracket:
      return "]";
    case Delimiter::None:
      return "\u27e7";
  }
  return "";
}

}  // namespace

std::string to_text(TokenSlice tokens, bool mark_invisible) {
  std::string out;
  out.reserve(tokens.entry_count() * 4);
  TextWriter writer(out);
  std::vector<OpenGroupInText> open;
  const Token* end = tokens.end_ptr();
  auto close_finished = [&](const Token* at) {
    while (!open.empty() && at >= open.back().end) {
      if (open.back().delimiter != Delimiter::None || mark_invisible)
        writer.atom(close_text(open.back().delimiter));
      open.pop_back();
    }
  };
  for (const Token* t = tokens.begin_ptr(); t < end; ++t) {
    close_finished(t);
    switch (t->kind) {
      case TokenKind::Ident:
      case TokenKind::Literal:
        writer.atom(t->text);
        break;
      case TokenKind::Punct:
        writer.atom(t->text, t->spacing == Spacing::Joint);
        break;
      case TokenKind::Group: {
        if (t->delimiter != Delimiter::None || mark_invisible) writer.atom(open_text(t->delimiter));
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
