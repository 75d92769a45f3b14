#include "token/text_form.h"

#include "base/vec.h"

namespace marrowkit {

namespace {

struct OpenGroupInText {
  const Token* end;
  Delimiter delimiter;
};

}  // namespace

void TextWriter::atom(Str text, TokenKind kind, bool joint) {
  if (!glues_to(glue_, kind) && !out_.empty()) out_.push_back(' ');
  out_.append(text.data(), text.size());
  glue_ = glue_after(text, joint);
}

void TextWriter::trees(TokenSlice tokens, bool mark_invisible) {
  Vec<OpenGroupInText> open;
  const Token* end = tokens.end_ptr();
  auto close_finished = [&](const Token* at) {
    while (!open.empty() && at >= open.back().end) {
      if (open.back().delimiter != Delimiter::None || mark_invisible)
        atom(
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
        atom(t->text, t->kind);
        break;
      case TokenKind::Punct:
        atom(t->text, t->kind, t->spacing == Spacing::Joint);
        break;
      case TokenKind::Group: {
        if (t->delimiter != Delimiter::None || mark_invisible)
          atom(t->delimiter == Delimiter::None ? "\u27e6" : open_delimiter_text(t->delimiter),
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
}

String to_text(TokenSlice tokens, bool mark_invisible) {
  String out;
  out.reserve(tokens.entry_count() * 4);
  TextWriter(out).trees(tokens, mark_invisible);
  return out;
}

}  // namespace marrowkit
