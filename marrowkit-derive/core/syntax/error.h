#pragma once

#include <new>
#include "base/compiler.h"
#include "base/defect.h"
#include "base/result.h"
#include "base/string.h"
#include "base/utility.h"

#include "syntax/messages.h"
#include "token/span.h"
#include "token/text_arena.h"
#include "token/token.h"

namespace marrowkit::syntax {

// One error with the span range the compiler should underline.
struct Error {
  String message;
  SpanId start;
  SpanId end;

  static Error at(SpanId span, String message) { return Error{marrowkit::move(message), span, span}; }
  static Error at(SpanId span, Message message) { return at(span, String(message_text(message))); }
  // From the first to the last token that `tokens` prints (call site if none).
  static Error spanning(TokenSlice tokens, String message);
};

// What the parsers and the derive's stages return.
template <class T>
using Result = marrowkit::Result<T, Error>;
using Status = marrowkit::Status<Error>;

// The compile-error rendering: `:: core :: compile_error ! { "message" }` with
// the path at the start span and the literal and braces at the end span.
void append_compile_error(TokenStream& out, const Error& error, TextArena& text);

}  // namespace marrowkit::syntax
