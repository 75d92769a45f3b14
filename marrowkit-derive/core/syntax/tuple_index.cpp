#include <cstdint>

#include "syntax/literal.h"
#include "syntax/parse.h"

namespace marrowkit::syntax {

Result<TupleIndex> tuple_index_from_text(Str digits, SpanId span) {
  Optional<LiteralKind> kind = literal_kind(digits);
  if (!kind || *kind != LiteralKind::Integer || !numeric_suffix(digits).empty()) {
    return Error::at(span, Message::ExpectedUnsuffixedInteger);
  }
  uint32_t base = 10;
  Str rest = digits;
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'o' || rest[1] == 'b')) {
    base = rest[1] == 'x' ? 16 : rest[1] == 'o' ? 8 : 2;
    rest.remove_prefix(2);
  }
  uint64_t value = 0;
  bool any_digit = false;
  for (char c : rest) {
    if (c == '_') continue;
    uint32_t digit = c <= '9'   ? static_cast<uint32_t>(c - '0')
                     : c <= 'F' ? static_cast<uint32_t>(c - 'A' + 10)
                                : static_cast<uint32_t>(c - 'a' + 10);
    if (digit >= base) return Error::at(span, Message::ExpectedUnsuffixedInteger);
    value = value * base + digit;
    any_digit = true;
    if (value > UINT32_MAX) return Error::at(span, Message::NumberTooLarge);
  }
  if (!any_digit) return Error::at(span, Message::ExpectedUnsuffixedInteger);
  return TupleIndex{static_cast<uint32_t>(value), span};
}

Result<TupleIndex> parse_tuple_index(ParseStream& input) {
  const Token* literal = inside_invisible_groups(input.peek_tree());
  Optional<LiteralKind> kind =
      literal != nullptr && literal->is_literal() ? literal_kind(literal->text) : nullopt;
  if (!kind || *kind != LiteralKind::Integer) return input.error(Message::ExpectedIntegerLiteral);
  Result<TupleIndex> index = tuple_index_from_text(literal->text, literal->span);
  if (index) input.next_tree();
  return index;
}

}  // namespace marrowkit::syntax
