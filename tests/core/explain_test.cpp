// The explanations of marrowkit-expand --explain, checked against the derive:
// every example must make the derive report exactly the message it explains,
// and every message string of the derive's rule code must be explained.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compile_errors.h"
#include "derive/entry.h"
#include "expand_tool.h"
#include "explain.h"
#include "lex/lexer.h"

namespace marrowkit {
namespace {

using expand_tool::Explanation;
using expand_tool::explanations;
using expand_tool::find_explanations;

// The message of every compile error the derive reports for the items of
// `source`, in order.
std::vector<std::string> derive_messages(std::string_view source) {
  Context cx;
  lex::LexResult lexed = lex::lex(source, cx);
  if (lexed.error) {
    ADD_FAILURE() << "example does not lex: " << lexed.error->message;
    return {};
  }
  std::vector<std::string> messages;
  for (const TokenStream& item : expand_tool::find_derive_items(lexed.tokens.slice())) {
    const TokenStream output = derive::derive_error(item.slice(), cx);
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
  if (message == "type nested too deeply: more than 256 levels") {
    return "#[derive(Error)] struct Deep(" + repeated("Option<", 300) + "u8" + repeated(">", 300) + ");";
  }
  if (message == "format arguments are nested too deeply") {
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
    EXPECT_EQ(derive_messages(example), std::vector<std::string>{std::string(entry.message)}) << example;
  }
}

TEST(Explain, MessagesAreExplainedOnce) {
  std::set<std::string_view> seen;
  for (const Explanation& entry : explanations()) {
    EXPECT_TRUE(seen.insert(entry.message).second) << "explained twice: " << entry.message;
  }
}

// The string literals of C++ `source`, adjacent literals joined, simple
// escapes resolved; comments and character literals skipped.
std::vector<std::string> string_literals(std::string_view source) {
  std::vector<std::string> literals;
  bool joins_previous = false;
  for (size_t i = 0; i < source.size();) {
    const char c = source[i];
    if (source.substr(i, 2) == "//") {
      i = source.find('\n', i);
    } else if (source.substr(i, 2) == "/*") {
      i = source.find("*/", i);
      if (i != std::string_view::npos) i += 2;
    } else if (c == '\'' || c == '"') {
      std::string value;
      size_t j = i + 1;
      for (; j < source.size() && source[j] != c; ++j) {
        if (source[j] == '\\' && j + 1 < source.size()) ++j;
        value += source[j];
      }
      i = j + 1;
      if (c == '\'') continue;
      if (joins_previous) {
        literals.back() += value;
      } else {
        literals.push_back(std::move(value));
      }
      joins_previous = true;
      continue;
    } else {
      if (!std::isspace(static_cast<unsigned char>(c))) joins_previous = false;
      ++i;
      continue;
    }
    if (i == std::string_view::npos) break;
    joins_previous = false;
  }
  return literals;
}

// A literal that reads as a sentence, not as a template of generated code
// (those hold `#holes`) or a name.
bool looks_like_message(const std::string& text) {
  size_t spaces = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') ++spaces;
    if (text[i] == '#' && i + 1 < text.size() && std::isalpha(static_cast<unsigned char>(text[i + 1])))
      return false;
  }
  return spaces >= 2;
}

// The files that make the derive's errors: its modules except the code
// generators, which never fail, and the syntax messages its grammar relies
// on by their fixed text.
std::vector<std::filesystem::path> message_sources() {
  const std::filesystem::path core = MARROWKIT_CORE_DIR;
  std::vector<std::filesystem::path> files{core / "syntax" / "grammar.h",
                                           core / "syntax" / "tuple_index.cpp"};
  for (const auto& file : std::filesystem::directory_iterator(core / "derive")) {
    const std::string name = file.path().filename().string();
    const bool generator =
        name.starts_with("expand") || name.starts_with("fallback") || name == "attr_display.cpp";
    if (file.path().extension() == ".cpp" && !generator) files.push_back(file.path());
  }
  return files;
}

// Messages in those files that no input can reach, with the reason.
const std::set<std::string_view> UNREACHABLE = {
    // The format-argument scan parses a tuple index only after peeking an
    // integer literal.
    "expected integer literal",
};

TEST(Explain, EveryMessageOfTheDeriveIsExplained) {
  size_t found = 0;
  for (const std::filesystem::path& file : message_sources()) {
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    for (const std::string& literal : string_literals(text.str())) {
      if (!looks_like_message(literal) || UNREACHABLE.contains(literal)) continue;
      ++found;
      // A message built from pieces has each piece inside one explained message.
      bool explained = false;
      for (const Explanation& entry : explanations())
        explained = explained || entry.message.find(literal) != std::string_view::npos;
      EXPECT_TRUE(explained) << file.filename() << ": no explanation for \"" << literal << "\"";
    }
  }
  // The scan itself must see the messages, or it proves nothing.
  EXPECT_GE(found, 30u);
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
