#pragma once

#include "base/result.h"
#include "base/str.h"
#include "base/string.h"

#include "token/context.h"
#include "token/token.h"

namespace marrowkit::lex {

struct LexError {
  String message;
  SourcePoint at;
};

// Token trees of `source` with spans that know their line and column, added to
// `cx.spans`, or the first error. Token text views `source` where it can
// (which must outlive the tokens) and `cx.text` otherwise; doc comments
// become `#[doc = "..."]`.
Result<TokenStream, LexError> lex(Str source, Context& cx);

}  // namespace marrowkit::lex
