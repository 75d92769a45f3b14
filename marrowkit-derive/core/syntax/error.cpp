#include "syntax/error.h"

#include "syntax/literal.h"

namespace marrowkit::syntax {

Error Error::spanning(TokenSlice tokens, String message) {
  if (tokens.empty()) return Error::at(SpanId::call_site(), marrowkit::move(message));
  return Error{marrowkit::move(message), tokens.begin_ptr()->span, tokens.last_tree()->span};
}

// Every token keeps the user's span, hygiene included. Resolving the path at
// the call site would let an edition-2015 crate (where `::core` at a user's
// span names its own crate root's `core`) read the message, but rust-analyzer
// would then place every error on the derive attribute, and rustc would join
// the range only with the braces resolved there too, adding a note on the
// derive's expansion to each message.
void append_compile_error(TokenStream& out, const Error& error, TextArena& text) {
  out.push_puncts("::", error.start);
  out.push_ident("core", error.start);
  out.push_puncts("::", error.start);
  out.push_ident("compile_error", error.start);
  out.push_punct('!', Spacing::Alone, error.start);
  size_t body = out.open_group(Delimiter::Brace, error.end);
  // The quoted text is a temporary while tokens view their text, so the arena has to hold it.
  out.push_literal(text.save(string_literal_text(error.message)), error.end);
  out.close_group(body);
}

}  // namespace marrowkit::syntax
