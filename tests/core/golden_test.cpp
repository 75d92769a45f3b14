// Golden expansion tests. Each file of the golden folder is a list of cases
// separated by blank lines: one declaration (comments allowed, no blank line
// inside) followed by its expected expansion as `// CHECK:` lines, one Rust
// line each as marrowkit-expand lays out code without rustfmt, in the exact
// style that keeps the tokens' spacing.
// With MARROWKIT_UPDATE_GOLDEN=1 in the environment the CHECK lines are
// rewritten from the current output instead of compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "derive/entry.h"
#include "lex/lexer.h"
#include "pretty.h"
#include "token/text_form.h"

namespace marrowkit {
namespace {

// Ends in a space, which an editor may strip from an empty check line; read_cases accepts that
// shorter form too.
constexpr std::string_view CHECK_PREFIX = "// CHECK: ";

struct GoldenCase {
  std::vector<std::string> source;
  std::vector<std::string> checks;
};

// An empty line counts as blank, since all_of holds for an empty range. Taking unsigned char keeps
// non-ASCII bytes valid for isspace.
bool is_blank(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

std::vector<GoldenCase> read_cases(const std::filesystem::path& path) {
  std::ifstream in(path);
  // Starts with one open case so that back() is valid from the first line on.
  std::vector<GoldenCase> cases(1);
  std::string line;
  while (std::getline(in, line)) {
    // Either spelling of an empty check, with or without the final space, is stored as "".
    if (line.starts_with(CHECK_PREFIX) || line == CHECK_PREFIX.substr(0, CHECK_PREFIX.size() - 1)) {
      cases.back().checks.push_back(line.size() > CHECK_PREFIX.size() ? line.substr(CHECK_PREFIX.size())
                                                                      : "");
      continue;
    }
    if (is_blank(line)) {
      // Closes a case only if it has source, so a run of blank lines opens just one new case.
      if (!cases.back().source.empty()) cases.emplace_back();
      continue;
    }
    // Source after check lines starts a new case even without a blank line between.
    if (!cases.back().checks.empty()) cases.emplace_back();
    cases.back().source.push_back(line);
  }
  for (GoldenCase& c : cases) {
    while (!c.source.empty() && is_blank(c.source.back())) c.source.pop_back();
  }
  // A blank line at the end of the file, or an empty file, leaves an unused case here.
  if (cases.back().source.empty() && cases.back().checks.empty()) cases.pop_back();
  return cases;
}

// Puts exactly one blank line between cases, so extra ones in the old file are lost on an update.
void write_cases(const std::filesystem::path& path, const std::vector<GoldenCase>& cases) {
  std::ostringstream text;
  for (size_t i = 0; i < cases.size(); ++i) {
    if (i != 0) text << '\n';
    for (const std::string& line : cases[i].source) text << line << '\n';
    for (const std::string& check : cases[i].checks) text << CHECK_PREFIX << check << '\n';
  }
  std::ofstream(path) << text.str();
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    lines.emplace_back(text.substr(0, newline));
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
  }
  return lines;
}

// The derive's output for one declaration, printed. The text must read back
// as the output's tokens, so that its lines pin as much as the tokens do.
std::vector<std::string> expand_lines(const std::string& source) {
  Context cx;
  auto lexed = lex::lex(source, cx);
  if (!lexed) return {"lex error: " + lexed.error().message};
  const TokenStream output = derive::derive_error(lexed.value().slice(), cx);
  const std::string printed = expand_tool::pretty_print(output.slice(), expand_tool::PrettyStyle::Exact);
  Context reread_cx;
  const auto reread = lex::lex(printed, reread_cx);
  EXPECT_EQ(to_text(reread.value()), to_text(output)) << "the printed expansion reads back as other tokens:\n"
                                                      << printed;
  return lines_of(printed);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\n");
  return text;
}

std::vector<std::filesystem::path> golden_files() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(MARROWKIT_GOLDEN_DIR)) {
    if (entry.path().extension() == ".rs") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting keeps the test order stable.
  std::sort(files.begin(), files.end());
  return files;
}

class GoldenTest : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(GoldenTest, ExpansionMatchesCheckLines) {
  const std::filesystem::path& path = GetParam();
  std::vector<GoldenCase> cases = read_cases(path);
  // A file without cases would otherwise pass with nothing compared.
  ASSERT_FALSE(cases.empty()) << path << " holds no case";
  const char* update = std::getenv("MARROWKIT_UPDATE_GOLDEN");
  // Only the exact value "1" updates; "0" or "true" still compares.
  const bool updating = update != nullptr && std::string_view(update) == "1";
  bool changed = false;
  for (GoldenCase& c : cases) {
    std::string source;
    for (const std::string& line : c.source) source.append(line).append("\n");
    std::vector<std::string> actual = expand_lines(source);
    if (updating) {
      // The comparison must come before the move below, which empties actual.
      changed = changed || actual != c.checks;
      c.checks = std::move(actual);
    } else {
      EXPECT_EQ(joined(c.checks), joined(actual)) << "in " << path.filename() << " for:\n" << source;
    }
  }
  // Written once, after the last case, and only if an expansion differs. When comparing, changed
  // stays false.
  if (changed) write_cases(path, cases);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenTest, ::testing::ValuesIn(golden_files()),
                         [](const ::testing::TestParamInfo<std::filesystem::path>& info) {
                           // Test names allow only letters, digits and underscores, so `a-b.rs`
                           // becomes `a_b`. Names must also be unique: `a-b.rs` and `a_b.rs` would
                           // collide.
                           std::string name = info.param.stem().string();
                           std::replace_if(
                               name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

}  // namespace
}  // namespace marrowkit
