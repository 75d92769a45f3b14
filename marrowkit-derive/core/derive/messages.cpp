/*
 * Turns a Message into its fixed text, or into a failing status at one span or across a token
 * range.
 */
#include "derive/messages.h"

#include "base/string.h"

namespace marrowkit::derive {
namespace {
namespace derive_messages {

// Expanded from the same list as the enumerators, so a message's value is its index here.
constexpr Str TEXTS[] = {
#define MK_MESSAGE(name, text) text,
#include "derive/messages.def"
};
static_assert(sizeof(TEXTS) / sizeof(TEXTS[0]) == MESSAGE_COUNT);

}  // namespace derive_messages
}  // namespace

Str message_text(Message message) { return derive_messages::TEXTS[static_cast<size_t>(message)]; }

syntax::Status error_at(SpanId span, Message message) {
  return syntax::Error::at(span, String(message_text(message)));
}

syntax::Status error_spanning(TokenSlice tokens, Message message) {
  return syntax::Error::spanning(tokens, String(message_text(message)));
}

}  // namespace marrowkit::derive
