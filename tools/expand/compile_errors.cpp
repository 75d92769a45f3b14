/*
 * Sorts the top level of a token range into error messages and remaining code.
 * split_compile_errors walks the range tree by tree and asks invocation_at whether an error
 * invocation starts at the current token. If one does, its message and starting span are recorded
 * and the walk resumes after it; otherwise one whole tree is copied to the code. Both lists
 * therefore keep source order.
 */
#include "compile_errors.h"

#include <optional>

#include "syntax/literal.h"

namespace marrowkit::expand_tool {

namespace {

// The bounds test comes first, so a range ending after one colon is rejected before t[1] is read.
// The first colon must be joint, which makes `: :` with a gap between them no path separator.
bool is_path_sep(const Token* t, const Token* end) {
  return end - t >= 2 && t[0].is_punct(':') && t[0].is_joint() && t[1].is_punct(':');
}

// The message of the invocation starting at `t` and the tree after it.
std::optional<std::string> invocation_at(const Token* t, const Token* end, const Token*& after) {
  // A full match takes nine tokens: `:` `:` `core` `:` `:` `compile_error` `!`, the brace group at
  // t[7] and its literal at t[8]. Requiring seven here covers every read up to t[6]; t[7] gets its
  // own length test below.
  if (!is_path_sep(t, end) || end - t < 7) return std::nullopt;
  if (!t[2].is_ident("core") || !is_path_sep(t + 3, end) || !t[5].is_ident("compile_error"))
    return std::nullopt;
  // The contents of a group follow its token directly, so an extent of 1 means the braces hold a
  // single token and t[8] is inside them. An empty `{}` or a message with further arguments fails
  // here and counts as no invocation.
  if (!t[6].is_punct('!') || end - t < 8 || !t[7].is_group(Delimiter::Brace) || t[7].extent != 1) {
    return std::nullopt;
  }
  const Token& literal = t[8];
  if (!literal.is_literal()) return std::nullopt;
  const Optional<String> message = syntax::string_literal_value(literal.text);
  // A literal without a string value, such as a number, also means no match, and the caller then
  // keeps the tokens as code.
  if (!message) return std::nullopt;
  // Stepping from the group token passes the literal inside it too, so the caller resumes behind
  // the closing brace. `after` is written only on success.
  after = TokenSlice::next_tree(t + 7);
  return std::string(message->data(), message->size());
}

}  // namespace

SplitOutput split_compile_errors(TokenSlice output) {
  SplitOutput split;
  const Token* end = output.end_ptr();
  // Each pass moves `t` past at least one whole tree. Because groups are stepped over as units, a
  // compile_error nested in a function body or module is not looked at and stays in the code with
  // its group.
  for (const Token* t = output.begin_ptr(); t < end;) {
    const Token* after = nullptr;
    if (std::optional<std::string> message = invocation_at(t, end, after)) {
      // The recorded span is that of the leading `:` of the path, not of the literal, so it marks
      // where the invocation begins.
      split.errors.push_back(CompileError{std::move(*message), t->span});
      t = after;
      continue;
    }
    const Token* next = TokenSlice::next_tree(t);
    // When no invocation matches, only the tree at `t` is copied and matching starts again at the
    // next one. A malformed invocation thus reaches the code piece by piece, complete and in
    // order.
    split.code.append(TokenSlice(t, next));
    t = next;
  }
  return split;
}

}  // namespace marrowkit::expand_tool
