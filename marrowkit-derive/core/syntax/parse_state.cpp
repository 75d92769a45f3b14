// A parse's failure, and the parse stream's parsers failing into it.

#include "syntax/grammar.h"

namespace marrowkit::syntax::grammar {

// Returns false so that parsers can write `return state.fail(...)`. A later failure replaces an
// earlier one, so callers should return at once.
bool ParseState::fail(Error failure) {
  error = marrowkit::move(failure);
  return false;
}

bool ParseState::fail(const ParseStream& input, Message message) { return fail(input.error(message)); }

bool ParseState::fail(const Lookahead& lookahead) { return fail(lookahead.error()); }

bool nested_too_deeply(const ParseStream& input, ParseState& state) {
  const Token* next = input.peek_tree();
  // At the end of the input there is no token to point at, so the stream's end span is used.
  return state.fail(Error::at(next != nullptr ? next->span : input.end_span(), Message::TypeNestedTooDeeply));
}

bool expect_punct(ParseStream& input, ParseState& state, char c) {
  if (!input.peek_punct(c)) return state.fail(input.expected(Str(&c, 1)));
  input.next_tree();
  return true;
}

bool expect_end(const ParseStream& input, ParseState& state) {
  if (input.is_empty()) return true;
  // The stream isn't empty here, so peek_tree can't return null.
  return state.fail(Error::at(input.peek_tree()->span, Message::UnexpectedToken));
}

const Token* expect_ident(ParseStream& input, ParseState& state) {
  if (input.peek_ident()) return input.next_tree();
  // Null tells the caller that the error is already recorded.
  state.fail(input, Message::ExpectedIdentifier);
  return nullptr;
}

const Token* expect_group(ParseStream& input, ParseState& state, Delimiter delimiter) {
  if (input.peek_group(delimiter)) return input.next_tree();
  state.fail(input.expected_group(delimiter));
  return nullptr;
}

Type& fill_box(Boxed<Type>& box) { return box.emplace(); }

ParseStream group_contents(const Token* group) {
  // `group` must not be null. Its closing delimiter becomes the end span, where "unexpected end of
  // input" errors inside the group will point.
  return ParseStream(TokenSlice::contents(group), group->close);
}

}  // namespace marrowkit::syntax::grammar
