#pragma once

#include <cstddef>
#include <cstdint>
#include "base/str.h"

#include "syntax/error.h"

namespace marrowkit::derive {

// A fixed message of the derive, named as in derive/messages.def.
enum class Message : uint8_t {
#define MK_MESSAGE(name, text) name,
#include "derive/messages.def"
};

inline constexpr size_t MESSAGE_COUNT = 0
#define MK_MESSAGE(name, text) +1
#include "derive/messages.def"
    ;

// The text of `message`, as the compiler shows it.
Str message_text(Message message);

// The failure `message` at `span`, or from the first to the last token that
// `tokens` prints: a status, which every caller returns as it is, rather than
// an error that each would convert.
syntax::Status error_at(SpanId span, Message message);
syntax::Status error_spanning(TokenSlice tokens, Message message);

}  // namespace marrowkit::derive
