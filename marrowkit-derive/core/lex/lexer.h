#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "token/context.h"
#include "token/token.h"

namespace marrowkit::lex {

struct LexError {
  std::string message;
  SourcePoint at;
};

// Token trees of `source` with spans that know their line and column, added to
// `cx.spans`. Token text views `source` where it can (which must outlive the
// tokens) and `cx.text` otherwise; doc comments become `#[doc = "..."]`.
struct LexResult {
  TokenStream tokens;
  std::optional<LexError> error;
};
LexResult lex(std::string_view source, Context& cx);

}  // namespace marrowkit::lex
