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

// Consumes `name =` and records the name; the names become a set once all
// are read.
syntax::Status take_name_eq(syntax::ParseStream& input, Vec<Str>& names) {
  MK_TRY_ASSIGN(IdentUnraw name, IdentUnraw::parse(input));
  MK_TRY(input.parse_punct('='));
  names.push_back(name.unraw());
  return syntax::Status::success();
}

}  // namespace fmt_args_detail

FmtArguments explicit_named_args(syntax::ParseStream& input) {
  syntax::ParseStream fork = input.fork();
  if (auto args = try_explicit_named_args(fork)) {
    input.advance_to(fork);
    return marrowkit::move(args).value();
  }
  fork = input.fork();
  if (auto args = fallback_explicit_named_args(fork)) {
    input.advance_to(fork);
    return marrowkit::move(args).value();
  }
  while (input.next_tree() != nullptr) {
  }
  return {};
}

syntax::Result<FmtArguments> try_explicit_named_args(syntax::ParseStream& input) {
  FmtArguments args;
  Vec<Str> names;
  while (!input.is_empty()) {
    MK_TRY(input.parse_punct(','));
    if (input.is_empty()) break;
    const syntax::ParseStream start = input.fork();
    const bool named = fmt_args_detail::peek_name_eq(input, 0);
    if (named) MK_TRY(fmt_args_detail::take_name_eq(input, names));
    // The syntax layer parses no expressions, so the scanner alone finds
    // where each argument ends.
    MK_TRY(scan_expr(input));
    if (!named && !args.first_positional) args.first_positional = between(start, input);
  }
  args.explicit_names = SortedSet<Str>(marrowkit::move(names));
  return args;
}

syntax::Result<FmtArguments> fallback_explicit_named_args(syntax::ParseStream& input) {
  FmtArguments args;
  Vec<Str> names;
  while (!input.is_empty()) {
    if (input.peek_punct(',') && fmt_args_detail::peek_name_eq(input, 1)) {
      MK_TRY(input.parse_punct(','));
      MK_TRY(fmt_args_detail::take_name_eq(input, names));
    } else {
      input.next_tree();
    }
  }
  args.explicit_names = SortedSet<Str>(marrowkit::move(names));
  return args;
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
