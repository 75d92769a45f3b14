/*
 * Turns a message into its text: the table expands the same list as the enum, so a message's value
 * is its index.
 */
#include "syntax/messages.h"

namespace marrowkit::syntax {
namespace {
namespace syntax_messages {

constexpr Str TEXTS[] = {
#define MK_MESSAGE(name, text) text,
#include "syntax/messages.def"
};
static_assert(sizeof(TEXTS) / sizeof(TEXTS[0]) == MESSAGE_COUNT);

}  // namespace syntax_messages
}  // namespace

Str message_text(Message message) { return syntax_messages::TEXTS[static_cast<size_t>(message)]; }

}  // namespace marrowkit::syntax
