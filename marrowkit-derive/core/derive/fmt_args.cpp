#include "base/str.h"
#include "base/utility.h"
#include "base/vec.h"

#include "derive/fmt.h"
#include "derive/scan_expr.h"

namespace marrowkit::derive {
namespace fmt_args_detail {

// `name =` at tree `at`: any identifier, reserved words included, then an `=`
// that does not begin `==`.
bool peek_name_eq(const syntax::ParseStream& input, size_t at) {
  if (!input.peek_any_ident(at) || !input.peek_punct('=', at + 1)) return false;
  return !(input.peek_tree(at + 1)->is_joint() && input.peek_punct('=', at + 2));
}

// Consumes the `name =` that peek_name_eq has seen and records the name; the
// names become a set once all are read.
void take_name_eq(syntax::ParseStream& input, Vec<Str>& names) {
  const Token* name = input.next_tree();
  input.next_tree();
  names.push_back(IdentUnraw(*name).unraw());
}

}  // namespace fmt_args_detail

void explicit_named_args(syntax::ParseStream& input, FmtArguments& args) {
  syntax::ParseStream fork = input.fork();
  if (try_explicit_named_args(fork, args)) {
    input.advance_to(fork);
    return;
  }
  // A failed first try sets no names, but may have found a positional.
  args.first_positional.reset();
  fork = input.fork();
  if (fallback_explicit_named_args(fork, args)) {
    input.advance_to(fork);
    return;
  }
  while (input.next_tree() != nullptr) {
  }
}

bool try_explicit_named_args(syntax::ParseStream& input, FmtArguments& args) {
  Vec<Str> names;
  while (!input.is_empty()) {
    if (!input.peek_punct(',')) return false;
    input.next_tree();
    if (input.is_empty()) break;
    const syntax::ParseStream start = input.fork();
    const bool named = fmt_args_detail::peek_name_eq(input, 0);
    if (named) fmt_args_detail::take_name_eq(input, names);
    // The syntax layer parses no expressions, so the scanner alone finds
    // where each argument ends.
    if (!scan_expr(input)) return false;
    if (!named && !args.first_positional) args.first_positional.emplace(between(start, input));
  }
  args.explicit_names = SortedSet<Str>(marrowkit::move(names));
  return true;
}

bool fallback_explicit_named_args(syntax::ParseStream& input, FmtArguments& args) {
  Vec<Str> names;
  while (!input.is_empty()) {
    if (input.peek_punct(',') && fmt_args_detail::peek_name_eq(input, 1)) {
      input.next_tree();
      fmt_args_detail::take_name_eq(input, names);
    } else {
      input.next_tree();
    }
  }
  args.explicit_names = SortedSet<Str>(marrowkit::move(names));
  return true;
}

TokenStream between(const syntax::ParseStream& begin, const syntax::ParseStream& end) {
  TokenStream out;
  const Token* position = begin.position();
  const Token* const stop = end.position();
  while (position < stop) {
    const Token* next = TokenSlice::next_tree(position);
    if (stop < next) {
      if (position->is_group(Delimiter::None)) {
        ++position;
        continue;
      }
      if (out.empty()) out.append(TokenSlice(position, next));
      break;
    }
    out.append(TokenSlice(position, next));
    position = next;
  }
  return out;
}

}  // namespace marrowkit::derive
