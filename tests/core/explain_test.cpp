// The explanations of marrowkit-expand --explain, checked against the derive:
// every example must make the derive report exactly the message it explains,
// and every row of the derive's message table must be explained.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compile_errors.h"
#include "derive/entry.h"
#include "derive/messages.h"
#include "expand_tool.h"
#include "explain.h"
#include "lex/lexer.h"
#include "syntax/messages.h"

namespace marrowkit {
namespace {

using expand_tool::Explanation;
using expand_tool::explanations;
using expand_tool::find_explanations;

// The message of every compile error the derive reports for the items of
// `source`, in order.
std::vector<std::string> derive_messages(std::string_view source) {
  Context cx;
  auto lexed = lex::lex(source, cx);
  if (!lexed) {
    ADD_FAILURE() << "example does not lex: " << lexed.error().message;
    return {};
  }
  std::vector<std::string> messages;
  for (const expand_tool::DeriveItem& item : expand_tool::find_derive_items(lexed.value().slice())) {
    const TokenStream output = derive::derive_error(item.tokens.slice(), cx);
    for (expand_tool::CompileError& error : expand_tool::split_compile_errors(output.slice()).errors) {
      messages.push_back(std::move(error.message));
    }
  }
  return messages;
}

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Inputs for the entries whose example is too long to print.
std::string built_example(std::string_view message) {
  if (Str(message) == syntax::message_text(syntax::Message::TypeNestedTooDeeply)) {
    return "#[derive(Error)] struct Deep(" + repeated("Option<", 300) + "u8" + repeated(">", 300) + ");";
  }
  if (Str(message) == derive::message_text(derive::Message::FormatArgumentsTooDeep)) {
    return "#[derive(Error)] #[error(\"{}\", " + repeated("(", 300) + "1" + repeated(")", 300) +
           ")] struct E;";
  }
  return {};
}

TEST(Explain, EveryExampleMakesTheDeriveReportExactlyItsMessage) {
  for (const Explanation& entry : explanations()) {
    SCOPED_TRACE(entry.message);
    EXPECT_FALSE(entry.cause.empty());
    EXPECT_FALSE(entry.fix.empty());
    std::string example(entry.example);
    if (example.empty()) {
      EXPECT_FALSE(entry.example_note.empty()) << "an entry without an example says what would cause it";
      example = built_example(entry.message);
    }
    // The bridge's own failure cannot be caused by any declaration.
    if (example.empty() && entry.message == "internal error in marrowkit") continue;
    ASSERT_FALSE(example.empty()) << "no example to check";
    // The compiler's messages come after a clean expansion.
    std::vector<std::string> expected;
    if (entry.reporter == expand_tool::Reporter::Derive) expected.emplace_back(entry.message);
    EXPECT_EQ(derive_messages(example), expected) << example;
  }
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The compiler's messages are those of the runtime's bounds, whose type
// follows the explained start.
TEST(Explain, TheCompilersMessagesAreTheRuntimes) {
  const std::string runtime = read_file(MARROWKIT_RUNTIME_DIR "/source.rs");
  ASSERT_FALSE(runtime.empty());
  size_t compiler_messages = 0;
  for (const Explanation& entry : explanations()) {
    if (entry.reporter != expand_tool::Reporter::Compiler) continue;
    ++compiler_messages;
    const std::string message =
        "message = \"" + std::string(entry.message) + ", but `{Self}` is not an error\"";
    EXPECT_NE(runtime.find(message), std::string::npos) << message;
  }
  size_t runtime_messages = 0;
  for (size_t at = runtime.find("message = \""); at != std::string::npos;
       at = runtime.find("message = \"", at + 1))
    ++runtime_messages;
  EXPECT_EQ(compiler_messages, runtime_messages);
}

TEST(Explain, MessagesAreExplainedOnce) {
  std::set<std::string_view> seen;
  for (const Explanation& entry : explanations()) {
    EXPECT_TRUE(seen.insert(entry.message).second) << "explained twice: " << entry.message;
  }
}

size_t times_explained(std::string_view message) {
  size_t count = 0;
  for (const Explanation& entry : explanations()) count += entry.message == message ? 1 : 0;
  return count;
}

TEST(Explain, EveryMessageOfTheDeriveIsExplained) {
  for (size_t i = 0; i < derive::MESSAGE_COUNT; ++i) {
    const std::string_view message = derive::message_text(static_cast<derive::Message>(i));
    EXPECT_EQ(times_explained(message), 1u) << message;
  }
}

// The parsers' fixed messages that must be explained: those the derive's
// own grammar leads to (tuple-field shorthands, the nesting limit, arguments
// of a bare attribute, an `fmt = path`, tokens after a complete attribute).
// Not `ExpectedIntegerLiteral`: the format-argument scan parses a tuple
// index only after peeking an integer literal.
constexpr syntax::Message SYNTAX_MESSAGES_OF_THE_DERIVE[] = {
    syntax::Message::TypeNestedTooDeeply, syntax::Message::ExpectedUnsuffixedInteger,
    syntax::Message::NumberTooLarge,      syntax::Message::UnexpectedTokenInAttribute,
    syntax::Message::UnexpectedToken,     syntax::Message::ExpectedIdentifier,
};

TEST(Explain, TheSyntaxMessagesOfTheDeriveGrammarAreExplained) {
  for (syntax::Message id : SYNTAX_MESSAGES_OF_THE_DERIVE) {
    const std::string_view message = syntax::message_text(id);
    EXPECT_EQ(times_explained(message), 1u) << message;
  }
}

TEST(Explain, FindsEntriesByMessageOrPart) {
  struct Case {
    std::string_view query;
    std::vector<std::string_view> expected;
  };
  const Case cases[] = {
      // The whole message wins over the longer ones that contain it.
      {"unexpected token", {"unexpected token"}},
      {"UNION AS ERRORS", {"union as errors are not supported"}},
      {"lib.rs:3:5: error: duplicate #[from] attribute", {"duplicate #[from] attribute"}},
      {"  duplicate #[from] attribute \n", {"duplicate #[from] attribute"}},
      {"can't contain #[source]",
       {"transparent error struct can't contain #[source]", "transparent variant can't contain #[source]"}},
      {"internal error in marrowkit: an unknown exception", {"internal error in marrowkit"}},
      {"no such message", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> found;
    for (const Explanation* entry : find_explanations(c.query).found) found.push_back(entry->message);
    EXPECT_EQ(found, c.expected) << c.query;
  }
  EXPECT_EQ(find_explanations("").found.size(), explanations().size());
}

}  // namespace
}  // namespace marrowkit
