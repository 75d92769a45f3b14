/*
 * Turns an integer literal token into the number of a tuple field. parse_tuple_index finds the
 * literal, also inside invisible groups, and read_tuple_index converts its text and chooses the
 * message on failure. The input advances only after the conversion succeeds.
 */
#include <cstdint>

#include "syntax/literal.h"
#include "syntax/parse.h"

namespace marrowkit::syntax {

bool read_tuple_index(Str digits, uint32_t& value, Message& problem) {
  // Set up front for every failure but overflow, which replaces it.
  problem = Message::ExpectedUnsuffixedInteger;
  Optional<LiteralKind> kind = literal_kind(digits);
  if (!kind || *kind != LiteralKind::Integer || !numeric_suffix(digits).empty()) return false;
  const char* s = digits.data();
  size_t n = digits.size();
  size_t i = 0;
  uint32_t base = 10;
  if (n >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'o' || s[1] == 'b')) {
    base = s[1] == 'x' ? 16 : s[1] == 'o' ? 8 : 2;
    i = 2;
  }
  uint64_t total = 0;
  bool any_digit = false;
  for (; i < n; ++i) {
    char c = s[i];
    if (c == '_') continue;
    uint32_t digit = c <= '9'   ? static_cast<uint32_t>(c - '0')
                     : c <= 'F' ? static_cast<uint32_t>(c - 'A' + 10)
                                : static_cast<uint32_t>(c - 'a' + 10);
    if (digit >= base) return false;
    total = total * base + digit;
    any_digit = true;
    // Checked after each digit, so the 64-bit total cannot wrap: it is at most UINT32_MAX before
    // the next step. `0x1_0` goes 1, then 16.
    if (total > UINT32_MAX) {
      problem = Message::NumberTooLarge;
      return false;
    }
  }
  value = static_cast<uint32_t>(total);
  // False for a prefix without digits, such as `0x_`.
  return any_digit;
}

Status parse_tuple_index(ParseStream& input, TupleIndex& index) {
  const Token* literal = inside_invisible_groups(input.peek_tree());
  Optional<LiteralKind> kind =
      literal != nullptr && literal->is_literal() ? literal_kind(literal->text) : nullopt;
  if (!kind || *kind != LiteralKind::Integer) return input.error(Message::ExpectedIntegerLiteral);
  Message problem{};
  if (!read_tuple_index(literal->text, index.value, problem)) return Error::at(literal->span, problem);
  index.span = literal->span;
  input.next_tree();
  return Status::success();
}

}  // namespace marrowkit::syntax
