#pragma once

#include "base/optional.h"

#include "derive/ast.h"
#include "derive/attr.h"
#include "derive/fmt.h"
#include "derive/unraw.h"
#include "syntax/nodes.h"
#include "syntax/values.h"
#include "token/context.h"

// The model builders and renderers as functions that return their results,
// for tests and tools. The core fills what it is given instead, and includes
// none of this, so that its units compile neither these nor their results'
// moves and destructors.
namespace marrowkit::derive {

inline Display::Display(Display&&) noexcept = default;

inline syntax::Result<IdentUnraw> IdentUnraw::parse(syntax::ParseStream& input) {
  MK_TRY_ASSIGN(const Token* ident, input.parse_any_ident());
  return IdentUnraw(*ident);
}

inline syntax::Result<Input> input_from_syn(const syntax::DeriveInput& node, Context& cx) {
  Input input;
  MK_TRY(input_from_syn(node, cx, input));
  return input;
}

inline syntax::Result<Attrs> collect_attrs(const Vec<syntax::Attribute>& attributes, Context& cx) {
  Attrs attrs;
  MK_TRY(collect_attrs(attributes, cx, attrs));
  return attrs;
}

inline syntax::Result<TokenStream> parse_token_expr(syntax::ParseStream& input, bool at_expr_start,
                                                    Context& cx) {
  TokenStream out;
  MK_TRY(parse_token_expr(input, at_expr_start, cx, out));
  return out;
}

inline FmtArguments explicit_named_args(syntax::ParseStream& input) {
  FmtArguments args;
  explicit_named_args(input, args);
  return args;
}

inline TokenStream display_tokens(const Display& display) {
  TokenStream out;
  append_display(out, display);
  return out;
}

inline Optional<TokenStream> use_as_display(bool needed) {
  if (!needed) return nullopt;
  TokenStream out;
  append_use_as_display(out, true);
  return out;
}

}  // namespace marrowkit::derive
