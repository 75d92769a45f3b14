/*
 * Finds where one expression ends in a token stream, consuming it without building a syntax tree.
 * scan_expr runs a state machine over the tables: applies picks the first matching row of the
 * current table, parse_operand reads a path, turbofish or type if the row calls for one, and the
 * row's action sets the next table. A depth counter tracks conditions whose brace body is still to
 * come. Groups are taken whole, so a comma inside brackets does not end the expression. A failed
 * scan leaves the stream partly consumed, so a caller that wants to retry needs a fork.
 */
#include "derive/scan_expr.h"

#include <cstdint>
#include "base/str.h"
#include "base/vec.h"

#include "syntax/parse.h"

namespace marrowkit::derive {
namespace scan_tables {

// What a row checks at the current position; a test that applies consumes
// what it names, one that does not consumes nothing.
enum class Test : uint8_t {
  Word,
  PunctSeq,
  AnyToken,
  InfixOp,
  BraceGroup,
  AnyGroup,
  Identifier,
  Lifetime,
  Literal,
  // Applies only while a condition waits for its body.
  NestedBraceGroup,
  // This test and the next two apply without looking at the input, so no row after them in a table
  // can be reached, and a parse failure ends the scan.
  Path,
  Turbofish,
  TypeNoBounds,
  // Only peeks, so the table it leads to reads the same token again.
  ExprStart,
  Always,
  // Only peeks as well: the comma stays in the stream for the caller.
  ArgumentEnd,
};

// Enter opens a condition and starts a new expression, Leave closes it after its body, and Stop
// ends the scan.
enum class Action : uint8_t { GoTo, Enter, Leave, Stop };

// The state tables, as indices into TABLES.
enum class Table : uint8_t {
  INIT,
  POSTFIX,
  PATH,
  DOT,
  METHOD,
  RANGE,
  ASYNC,
  BLOCK,
  CONST,
  RETURN,
  CONTINUE,
  BREAK_LABEL,
  BREAK_VALUE,
  IF_THEN,
  IF_ELSE,
  FOR,
  PATTERN,
  CLOSURE,
  CLOSURE_ARGS,
  CLOSURE_RET,
  CLOSURE_RET_TYPE,
  REFERENCE,
  RAW,
  CAST_TYPE,
  EXPR_ATTR,
  LABEL_COLON,
  Count,
};

// `text` matters to Word and PunctSeq rows alone, and `next` is read only for GoTo, since the
// other actions fix their own continuation.
struct ScanRow {
  Test test;
  Str text;
  Action action;
  Table next;
};

using enum Test;
using enum Action;
using enum Table;

// Rows of one table are tried in order; the first whose test applies wins.
// clang-format off
constexpr ScanRow INIT_ROWS[] = {
    {AnyGroup,         "",         GoTo,  POSTFIX},
    {Word,             "async",    GoTo,  ASYNC},
    {Word,             "break",    GoTo,  BREAK_LABEL},
    {Word,             "const",    GoTo,  CONST},
    {Word,             "continue", GoTo,  CONTINUE},
    {Word,             "for",      GoTo,  FOR},
    {Word,             "if",       Enter, INIT},
    {Word,             "let",      GoTo,  PATTERN},
    {Word,             "loop",     GoTo,  BLOCK},
    {Word,             "match",    Enter, INIT},
    {Word,             "move",     GoTo,  CLOSURE},
    {Word,             "return",   GoTo,  RETURN},
    {Word,             "static",   GoTo,  CLOSURE},
    {Word,             "unsafe",   GoTo,  BLOCK},
    {Word,             "while",    Enter, INIT},
    {Word,             "yield",    GoTo,  RETURN},
    {Word,             "_",        GoTo,  POSTFIX},
    {PunctSeq,         "!",        GoTo,  INIT},
    {PunctSeq,         "#",        GoTo,  EXPR_ATTR},
    {PunctSeq,         "&",        GoTo,  REFERENCE},
    {PunctSeq,         "*",        GoTo,  INIT},
    {PunctSeq,         "-",        GoTo,  INIT},
    {PunctSeq,         "..=",      GoTo,  INIT},
    {PunctSeq,         "..",       GoTo,  RANGE},
    {PunctSeq,         "|",        GoTo,  CLOSURE_ARGS},
    {Lifetime,         "",         GoTo,  LABEL_COLON},
    {Literal,          "",         GoTo,  POSTFIX},
    {Path,             "",         GoTo,  PATH},
};

// What may follow a complete operand. The brace row for an open condition precedes AnyGroup: in
// `if a == b { x }` the braces are the body, while outside a condition they continue the operand,
// as in `S { x: 1 }`.
constexpr ScanRow POSTFIX_ROWS[] = {
    {Word,             "as",       GoTo,  CAST_TYPE},
    {PunctSeq,         "..=",      GoTo,  INIT},
    {PunctSeq,         "..",       GoTo,  RANGE},
    {PunctSeq,         ".",        GoTo,  DOT},
    {PunctSeq,         "?",        GoTo,  POSTFIX},
    {InfixOp,          "",         GoTo,  INIT},
    {PunctSeq,         "=",        GoTo,  INIT},
    {NestedBraceGroup, "",         GoTo,  IF_THEN},
    {AnyGroup,         "",         GoTo,  POSTFIX},
    {ArgumentEnd,      "",         Stop,  INIT},
};

// `!=` is tried before `!`, so `a != b` is a comparison. For `vec![1]` the `!` leads back to INIT,
// whose first row takes the bracket group.
constexpr ScanRow PATH_ROWS[] = {
    {PunctSeq,         "!=",       GoTo,  INIT},
    {PunctSeq,         "!",        GoTo,  INIT},
    {NestedBraceGroup, "",         GoTo,  IF_THEN},
    {Always,           "",         GoTo,  POSTFIX},
};

// The literal row takes tuple indices such as the `0` in `t.0`.
constexpr ScanRow DOT_ROWS[] = {
    {Word,             "await",    GoTo,  POSTFIX},
    {Identifier,       "",         GoTo,  METHOD},
    {Literal,          "",         GoTo,  POSTFIX},
};

// The row applies after plain names too, so in `x.len()` the turbofish parser has to succeed
// without consuming anything.
constexpr ScanRow METHOD_ROWS[] = {
    {Turbofish,        "",         GoTo,  POSTFIX},
};

// A range may lack its end: `a..` stops at the comma, and in `for i in 0.. { }` the braces are the
// body. Both cases must come before the last row, which demands another operand.
constexpr ScanRow RANGE_ROWS[] = {
    {PunctSeq,         "..=",      GoTo,  INIT},
    {PunctSeq,         "..",       GoTo,  RANGE},
    {PunctSeq,         ".",        GoTo,  DOT},
    {NestedBraceGroup, "",         GoTo,  IF_THEN},
    {ArgumentEnd,      "",         Stop,  INIT},
    {Always,           "",         GoTo,  INIT},
};

constexpr ScanRow ASYNC_ROWS[] = {
    {Word,             "move",     GoTo,  ASYNC},
    {PunctSeq,         "|",        GoTo,  CLOSURE_ARGS},
    {BraceGroup,       "",         GoTo,  POSTFIX},
};

constexpr ScanRow BLOCK_ROWS[] = {
    {BraceGroup,       "",         GoTo,  POSTFIX},
};

constexpr ScanRow CONST_ROWS[] = {
    {PunctSeq,         "|",        GoTo,  CLOSURE_ARGS},
    {BraceGroup,       "",         GoTo,  POSTFIX},
};

// Serves `yield` as well. The value is optional, so without one the scan goes on as after a
// complete operand.
constexpr ScanRow RETURN_ROWS[] = {
    {ExprStart,        "",         GoTo,  INIT},
    {Always,           "",         GoTo,  POSTFIX},
};

constexpr ScanRow CONTINUE_ROWS[] = {
    {Lifetime,         "",         GoTo,  POSTFIX},
    {Always,           "",         GoTo,  POSTFIX},
};

constexpr ScanRow BREAK_LABEL_ROWS[] = {
    {Lifetime,         "",         GoTo,  BREAK_VALUE},
    {Always,           "",         GoTo,  BREAK_VALUE},
};

// The body row comes first, so that inside a condition braces after `break` are the body and not
// its value.
constexpr ScanRow BREAK_VALUE_ROWS[] = {
    {NestedBraceGroup, "",         GoTo,  IF_THEN},
    {ExprStart,        "",         GoTo,  INIT},
    {Always,           "",         GoTo,  POSTFIX},
};

// Reached after the body of an `if`, `while`, `match` or `for`. The depth is still raised here and
// drops only when no `else` follows.
constexpr ScanRow IF_THEN_ROWS[] = {
    {Word,             "else",     GoTo,  IF_ELSE},
    {Always,           "",         Leave, POSTFIX},
};

// `else if` does not enter again, because its condition takes over the level still open. In `if a
// { } else if b { } else { }` the depth stays 1 until the last group brings it to 0.
constexpr ScanRow IF_ELSE_ROWS[] = {
    {Word,             "if",       GoTo,  INIT},
    {BraceGroup,       "",         Leave, POSTFIX},
};

// A `<` means a closure binder such as `for<'a> |x| x`; otherwise this is a loop and its pattern
// follows.
constexpr ScanRow FOR_ROWS[] = {
    {PunctSeq,         "<",        GoTo,  CLOSURE},
    {Always,           "",         GoTo,  PATTERN},
};

// Shared by `for` and `let`. `in` opens a condition, as the loop's body is still to come, but `=`
// does not: in `if let` the `if` has already done so. Path has to stay last, since its test always
// applies.
constexpr ScanRow PATTERN_ROWS[] = {
    {AnyGroup,         "",         GoTo,  PATTERN},
    {Word,             "box",      GoTo,  PATTERN},
    {Word,             "in",       Enter, INIT},
    {Word,             "mut",      GoTo,  PATTERN},
    {Word,             "ref",      GoTo,  PATTERN},
    {Word,             "_",        GoTo,  PATTERN},
    {PunctSeq,         "!",        GoTo,  PATTERN},
    {PunctSeq,         "&",        GoTo,  PATTERN},
    {PunctSeq,         "..=",      GoTo,  PATTERN},
    {PunctSeq,         "..",       GoTo,  PATTERN},
    {PunctSeq,         "=",        GoTo,  INIT},
    {PunctSeq,         "@",        GoTo,  PATTERN},
    {PunctSeq,         "|",        GoTo,  PATTERN},
    {Literal,          "",         GoTo,  PATTERN},
    {Path,             "",         GoTo,  PATTERN},
};

// Skips what may stand before a closure's arguments, including the rest of a `for<'a, 'b>` binder.
constexpr ScanRow CLOSURE_ROWS[] = {
    {Word,             "async",    GoTo,  CLOSURE},
    {Word,             "move",     GoTo,  CLOSURE},
    {PunctSeq,         ",",        GoTo,  CLOSURE},
    {PunctSeq,         ">",        GoTo,  CLOSURE},
    {PunctSeq,         "|",        GoTo,  CLOSURE_ARGS},
    {Lifetime,         "",         GoTo,  CLOSURE},
};

// Skips trees up to the closing `|`. One inside parentheses is hidden in its group, and for `||`
// the second bar closes the list at once. If the input ends first, no row applies and the scan
// fails.
constexpr ScanRow CLOSURE_ARGS_ROWS[] = {
    {PunctSeq,         "|",        GoTo,  CLOSURE_RET},
    {AnyToken,         "",         GoTo,  CLOSURE_ARGS},
};

constexpr ScanRow CLOSURE_RET_ROWS[] = {
    {PunctSeq,         "->",       GoTo,  CLOSURE_RET_TYPE},
    {Always,           "",         GoTo,  INIT},
};

// A closure with a written return type must have a brace block as its body, hence BLOCK and not
// INIT.
constexpr ScanRow CLOSURE_RET_TYPE_ROWS[] = {
    {TypeNoBounds,     "",         GoTo,  BLOCK},
};

constexpr ScanRow REFERENCE_ROWS[] = {
    {Word,             "mut",      GoTo,  INIT},
    {Word,             "raw",      GoTo,  RAW},
    {Always,           "",         GoTo,  INIT},
};

// Without `const` or `mut`, `raw` was an ordinary variable, as in `&raw`, and so already a
// complete operand.
constexpr ScanRow RAW_ROWS[] = {
    {Word,             "const",    GoTo,  INIT},
    {Word,             "mut",      GoTo,  INIT},
    {Always,           "",         GoTo,  POSTFIX},
};

// Goes on in POSTFIX, where the `+` of `x as u8 + y` can be read as an infix operator.
constexpr ScanRow CAST_TYPE_ROWS[] = {
    {TypeNoBounds,     "",         GoTo,  POSTFIX},
};

constexpr ScanRow EXPR_ATTR_ROWS[] = {
    {AnyGroup,         "",         GoTo,  INIT},
};

// After `'a:` the scan starts over, so the labelled loop or block is read like any other
// expression.
constexpr ScanRow LABEL_COLON_ROWS[] = {
    {PunctSeq,         ":",        GoTo,  INIT},
};

struct TableEntry {
  Table table;
  Span<const ScanRow> rows;
};

// Indexed by Table; the static_assert below keeps the two in step.
constexpr TableEntry TABLES[] = {
    {INIT,             INIT_ROWS},
    {POSTFIX,          POSTFIX_ROWS},
    {PATH,             PATH_ROWS},
    {DOT,              DOT_ROWS},
    {METHOD,           METHOD_ROWS},
    {RANGE,            RANGE_ROWS},
    {ASYNC,            ASYNC_ROWS},
    {BLOCK,            BLOCK_ROWS},
    {CONST,            CONST_ROWS},
    {RETURN,           RETURN_ROWS},
    {CONTINUE,         CONTINUE_ROWS},
    {BREAK_LABEL,      BREAK_LABEL_ROWS},
    {BREAK_VALUE,      BREAK_VALUE_ROWS},
    {IF_THEN,          IF_THEN_ROWS},
    {IF_ELSE,          IF_ELSE_ROWS},
    {FOR,              FOR_ROWS},
    {PATTERN,          PATTERN_ROWS},
    {CLOSURE,          CLOSURE_ROWS},
    {CLOSURE_ARGS,     CLOSURE_ARGS_ROWS},
    {CLOSURE_RET,      CLOSURE_RET_ROWS},
    {CLOSURE_RET_TYPE, CLOSURE_RET_TYPE_ROWS},
    {REFERENCE,        REFERENCE_ROWS},
    {RAW,              RAW_ROWS},
    {CAST_TYPE,        CAST_TYPE_ROWS},
    {EXPR_ATTR,        EXPR_ATTR_ROWS},
    {LABEL_COLON,      LABEL_COLON_ROWS},
};
// clang-format on

constexpr bool tables_in_order() {
  if (array_size(TABLES) != static_cast<size_t>(Table::Count)) return false;
  // rows_of indexes by the enumerator's value, so an entry out of place would silently run the
  // wrong table.
  for (size_t i = 0; i < array_size(TABLES); ++i) {
    if (static_cast<size_t>(TABLES[i].table) != i) return false;
  }
  return true;
}
static_assert(tables_in_order());

constexpr Span<const ScanRow> rows_of(Table table) { return TABLES[static_cast<size_t>(table)].rows; }

// Pins the sizes of the three longest tables, so adding or removing a row in them needs a matching
// edit here.
static_assert(rows_of(INIT).size() == 28 && rows_of(POSTFIX).size() == 10 && rows_of(PATTERN).size() == 15);

// Consumes one tree when `applies`.
bool take_if(syntax::ParseStream& input, bool applies) {
  if (applies) input.next_tree();
  return applies;
}

// Whether `row`'s test applies, consuming what it matched.
bool applies(const ScanRow& row, syntax::ParseStream& input, uint32_t depth) {
  // A test that does not apply must leave the input untouched, because the next row is tried from
  // the same position.
  switch (row.test) {
    case Word:
      return take_if(input, input.peek_keyword(row.text));
    case PunctSeq:
      if (!input.peek_punct_seq(row.text)) return false;
      // One tree per character: `..=` takes three.
      for (size_t i = 0; i < row.text.size(); ++i) input.next_tree();
      return true;
    case AnyToken:
      return input.next_tree() != nullptr;
    case InfixOp:
      return syntax::parse_binary_operator(input);
    case BraceGroup:
      return take_if(input, input.peek_group(Delimiter::Brace));
    case AnyGroup:
      return take_if(input, input.peek_any_group());
    case Identifier:
      return take_if(input, input.peek_ident());
    case Lifetime:
      if (!input.peek_lifetime()) return false;
      input.take_lifetime();
      return true;
    case Literal:
      return syntax::parse_literal_expr(input);
    case NestedBraceGroup:
      return take_if(input, depth > 0 && input.peek_group(Delimiter::Brace));
    case ExprStart:
      return syntax::peek_expr_start(input);
    case Always:
    case Path:
    case Turbofish:
    case TypeNoBounds:
      // The operand is still in the stream; parse_operand consumes it once the row is selected.
      return true;
    case ArgumentEnd:
      return input.is_empty() || input.peek_punct(',');
  }
  return false;
}

// The parser behind a row whose test always applies, which consumes the
// operand; its error ends the scan. Other rows parse nothing.
syntax::Status parse_operand(const ScanRow& row, syntax::ParseStream& input) {
  switch (row.test) {
    case Path: {
      // The parsed path is thrown away, since only the advance of the stream matters.
      syntax::ExprPath path;
      return syntax::parse_expr_path_into(input, path);
    }
    case Turbofish:
      return syntax::parse_turbofish(input);
    case TypeNoBounds: {
      syntax::Type type;
      return syntax::parse_type_into(input, false, type);
    }
    default:
      break;
  }
  return syntax::Status::success();
}

constexpr Str UNSUPPORTED = "unsupported expression";

}  // namespace scan_tables

// For `x.len() + 1` the tables run INIT, PATH, POSTFIX, DOT, METHOD, POSTFIX, then POSTFIX again
// after the call group, INIT after `+`, and POSTFIX, which stops at the end of input.
syntax::Status scan_expr(syntax::ParseStream& input) {
  using namespace scan_tables;
  Table table = INIT;
  // The number of conditions opened by `if`, `while`, `match` or `in` whose bodies are not
  // finished.
  uint32_t depth = 0;
  // Every cycle through the tables consumes at least one token, so the loop
  // ends with the input.
  for (;;) {
    const ScanRow* selected = nullptr;
    for (const ScanRow& row : rows_of(table)) {
      if (applies(row, input, depth)) {
        selected = &row;
        break;
      }
    }
    // For example `a b`: after `a` no POSTFIX row accepts another identifier.
    if (selected == nullptr) return input.error(UNSUPPORTED);
    MK_TRY(parse_operand(*selected, input));
    switch (selected->action) {
      case GoTo:
        table = selected->next;
        break;
      case Enter:
        ++depth;
        table = INIT;
        break;
      case Leave:
        // Leave is reached only after a body brace group, which needs depth > 0.
        if (depth == 0) return input.error(UNSUPPORTED);
        --depth;
        table = POSTFIX;
        break;
      case Stop:
        // `if a, b` arrives here with depth 1, as the comma comes before the body.
        if (depth != 0) return input.error(UNSUPPORTED);
        return syntax::Status::success();
    }
  }
}

}  // namespace marrowkit::derive
