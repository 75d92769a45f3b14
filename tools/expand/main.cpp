// marrowkit-expand FILE.rs: prints what `#[derive(Error)]` generates for
// every item of FILE.rs that derives it.

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "derive/entry.h"
#include "expand_tool.h"
#include "lex/lexer.h"
#include "token/text_form.h"

namespace {

bool read_file(const char* path, std::string& out) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream text;
  text << file.rdbuf();
  out = text.str();
  return !file.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::cerr << "usage: marrowkit-expand FILE.rs\n";
    return 2;
  }
  const char* path = argv[1];
  std::string source;
  if (!read_file(path, source)) {
    std::cerr << path << ": error: cannot read the file\n";
    return 1;
  }
  // A rustfmt that quits early must not take the tool down with it.
  std::signal(SIGPIPE, SIG_IGN);

  marrowkit::Context cx;
  marrowkit::lex::LexResult lexed = marrowkit::lex::lex(source, cx);
  if (lexed.error) {
    // Columns are printed from 1, as compilers and editors count them.
    std::cerr << path << ":" << lexed.error->at.line << ":" << lexed.error->at.column + 1
              << ": error: " << lexed.error->message << "\n";
    return 1;
  }

  std::string expanded;
  for (const marrowkit::TokenStream& item : marrowkit::expand_tool::find_derive_items(lexed.tokens.slice())) {
    expanded += marrowkit::to_text(marrowkit::derive::derive_error(item.slice(), cx));
    expanded += '\n';
  }
  if (expanded.empty()) return 0;
  if (auto formatted = marrowkit::expand_tool::run_rustfmt(expanded)) {
    std::cout << *formatted;
  } else {
    std::cout << expanded;
  }
  return std::cout.good() ? 0 : 1;
}
