#pragma once

#include <cstddef>
#include <cstdint>
#include "base/str.h"

namespace marrowkit::syntax {

// A fixed message of the parsers, named as in syntax/messages.def.
enum class Message : uint8_t {
#define MK_MESSAGE(name, text) name,
#include "syntax/messages.def"
};

inline constexpr size_t MESSAGE_COUNT = 0
#define MK_MESSAGE(name, text) +1
#include "syntax/messages.def"
    ;

// The text of `message`, as the compiler shows it.
Str message_text(Message message);

}  // namespace marrowkit::syntax
