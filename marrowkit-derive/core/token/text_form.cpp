/*
 * Turns the pre-order token buffer into text in one loop without recursion. A stack of open groups
 * tells where each closing delimiter belongs, and every leaf and delimiter goes through atom,
 * which picks the space before it from the glue the previous atom left. That glue lives in the
 * writer, so later calls on one TextWriter continue the same text.
 */
#include "token/text_form.h"

#include "base/uninit_array.h"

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
  const Token* end = tokens.end_ptr();
  // Each open group is an entry, so no more can be open than there are.
  const UninitArray<OpenGroupInText> open(tokens.entry_count());
  size_t depth = 0;
  for (const Token* t = tokens.begin_ptr();; ++t) {
    // Several groups can end at the same entry, as in `( ( a ) )`, so all of them are closed here,
    // innermost first, before the next token or the end.
    while (depth != 0 && t >= open.data()[depth - 1].end) {
      const Delimiter delimiter = open.data()[--depth].delimiter;
      if (delimiter != Delimiter::None || mark_invisible)
        atom(delimiter == Delimiter::None ? "\u27e7" : close_delimiter_text(delimiter), TokenKind::Group);
    }
    if (t >= end) break;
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
        const Token* limit = depth == 0 ? end : open.data()[depth - 1].end;
        // Entries left for the contents: with the limit 4 entries past t, room is 3 and a larger
        // extent is cut to 3.
        size_t room = static_cast<size_t>(limit - t) - 1;
        open.data()[depth++] = {t + 1 + (t->extent < room ? t->extent : room), t->delimiter};
        break;
      }
    }
  }
}

String to_text(TokenSlice tokens, bool mark_invisible) {
  String out;
  out.reserve(tokens.entry_count() * 4);
  TextWriter(out).trees(tokens, mark_invisible);
  return out;
}

}  // namespace marrowkit
