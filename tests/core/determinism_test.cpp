// The derive's output depends on its input alone: expanding the same
// declaration again in one process, with other allocations in between, gives
// the same tokens, spacing, spans and span operations. (The separate-process
// check runs the expander twice on every golden fixture.)

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/std_interop.h"
#include "derive/entry.h"
#include "lex/lexer.h"
#include "token/text_form.h"

namespace marrowkit {
namespace {

// Every declaration of the golden fixtures: blank-line separated cases with
// their `// CHECK:` lines dropped.
std::vector<std::string> golden_declarations() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(MARROWKIT_GOLDEN_DIR)) {
    if (entry.path().extension() == ".rs") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> declarations;
  for (const auto& file : files) {
    std::ifstream in(file);
    std::string line;
    std::string current;
    while (std::getline(in, line)) {
      if (line.starts_with("// CHECK:")) continue;
      if (line.find_first_not_of(" \t\r") == std::string::npos) {
        if (!current.empty()) declarations.push_back(std::move(current));
        current.clear();
        continue;
      }
      current += line + "\n";
    }
    if (!current.empty()) declarations.push_back(std::move(current));
  }
  return declarations;
}

// Everything about an expansion that reaches the compiler: the tokens with
// their kinds, spacing, delimiters, extents and span ids, then the spans the
// call made.
std::string fingerprint(const std::string& source) {
  Context cx;
  const auto lexed = lex::lex(source, cx);
  if (!lexed) return "lex error: " + lexed.error().message;
  const uint32_t given = cx.spans.size();
  const TokenStream out = derive::derive_error(lexed.value().slice(), cx);
  std::ostringstream text;
  text << to_text(out, /*mark_invisible=*/true) << "\n";
  for (const Token& t : out.entries()) {
    text << static_cast<int>(t.kind) << ' ' << t.text << ' ' << static_cast<int>(t.spacing) << ' '
         << static_cast<int>(t.delimiter) << ' ' << t.extent << ' ' << t.span.value << ' ' << t.open.value
         << ' ' << t.close.value << '\n';
  }
  for (uint32_t id = given; id < cx.spans.size(); ++id) {
    const SpanEntry& e = cx.spans.entry(SpanId{id});
    text << "span " << id << ": " << static_cast<int>(e.origin) << ' ' << e.a.value << ' ' << e.b.value << ' '
         << e.fallback.value << '\n';
  }
  return text.str();
}

TEST(DeterminismTest, RepeatedExpansionsInOneProcessAreIdentical) {
  const std::vector<std::string> declarations = golden_declarations();
  ASSERT_GT(declarations.size(), 10u);
  std::vector<std::string> first;
  for (const std::string& d : declarations) first.push_back(fingerprint(d));

  // Other live allocations move everything the second round allocates, and
  // the reverse order changes what the allocator has to hand out.
  std::vector<std::unique_ptr<char[]>> ballast;
  for (size_t i = 0; i < 64; ++i) ballast.push_back(std::make_unique<char[]>(24 + 40 * i));
  for (size_t i = declarations.size(); i-- > 0;) {
    ballast.push_back(std::make_unique<char[]>(8 + i));
    EXPECT_EQ(fingerprint(declarations[i]), first[i]) << "for:\n" << declarations[i];
  }
}

}  // namespace
}  // namespace marrowkit
