#include "syntax/error.h"

#include "syntax/literal.h"

namespace marrowkit::syntax {

Error Error::spanning(TokenSlice tokens, String message) {
  const Token* first = tokens.first_tree();
  if (first == nullptr) return Error::at(SpanId::call_site(), marrowkit::move(message));
  return Error{marrowkit::move(message), first->span, tokens.last_tree()->span};
}

void append_compile_error(TokenStream& out, const Error& error, Context& cx) {
  // Every token points at the mistake but resolves where the derive was
  // called: in an edition-2015 crate, `::core` at the user's own span would
  // name a module of the user's crate root. The braces and the literal share
  // the path's resolution, or the compiler could not join the two into the
  // range it reports.
  const SpanId path = cx.spans.at_call_site(error.start);
  out.push_puncts("::", path);
  out.push_ident("core", path);
  out.push_puncts("::", path);
  out.push_ident("compile_error", path);
  out.push_punct('!', Spacing::Alone, path);
  const SpanId end = cx.spans.at_call_site(error.end);
  size_t body = out.open_group(Delimiter::Brace, end);
  out.push_literal(cx.text.save(string_literal_text(error.message)), end);
  out.close_group(body);
}

}  // namespace marrowkit::syntax
