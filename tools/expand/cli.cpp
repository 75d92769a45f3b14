// marrowkit-expand's command line: shows what `#[derive(Error)]` generates
// for the items of a Rust file, where the generated tokens point, and what
// its messages mean.

#include "cli.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "base/std_interop.h"
#include "explain.h"
#include "lex/lexer.h"
#include "report.h"

namespace {

// Goes to stderr with status 2 after a usage error, and to stdout below `HELP` when help was asked
// for.
constexpr std::string_view USAGE =
    "usage: marrowkit-expand [--spans] [--no-rustfmt] FILE.rs\n"
    "       marrowkit-expand --explain MESSAGE\n";

// Restates the options and exit statuses that the functions below implement, so a change to either
// has to be made here too.
constexpr std::string_view HELP =
    "Prints what `#[derive(Error)]` (or `#[derive(marrowkit::Error)]`) generates for\n"
    "every struct, enum or union of FILE.rs that derives it, each under a heading\n"
    "naming the declaration and its line. The derive is found under the names the\n"
    "file imports it or the crate as (`use marrowkit::Error as ThisError;`), and\n"
    "under `#[cfg_attr(...)]`: attributes under cfg_attr are taken as present, and\n"
    "a line under the heading says so. A declaration in a macro_rules! template,\n"
    "with $ metavariables, is listed but not expanded.\n"
    "\n"
    "A declaration the derive rejects shows the error as the compiler reports it,\n"
    "FILE:LINE:COLUMN: error: MESSAGE, followed by the fallback implementations the\n"
    "derive still emits; the exit status is then 1.\n"
    "\n"
    "Options:\n"
    "  --spans            instead of the code, list where each generated token's span\n"
    "                     points: LINE:COLUMN in FILE.rs, or \"call site\" (the derive\n"
    "                     attribute), one row per run of tokens with the same place\n"
    "  --no-rustfmt       lay out the code without rustfmt even when it is on PATH\n"
    "  --explain MESSAGE  explain one of the derive's error messages: what causes\n"
    "                     it, how to fix it, an example; any unique part of the\n"
    "                     message will do, and --explain \"\" lists them all\n"
    "  --help             show this text\n"
    "\n"
    "Exit status: 0 when every declaration expanded, 1 when one was rejected or\n"
    "FILE.rs cannot be read or lexed, 2 for a usage error or a message --explain\n"
    "does not know or cannot tell apart.\n";

// Binary mode keeps the bytes as they are on disk, so the positions reported later match the file.
// An empty file counts as read: inserting an empty buffer sets the fail bit of `text`, but not of
// `file`, and `out` becomes empty.
bool read_file(const std::string& path, std::string& out) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream text;
  text << file.rdbuf();
  out = text.str();
  return !file.bad();
}

// Returns the exit status: 0 when one entry matches or the full list was requested, 2 when the
// query matches nothing or is ambiguous.
int explain(std::string_view query) {
  const marrowkit::expand_tool::ExplainMatch match = marrowkit::expand_tool::find_explanations(query);
  if (match.found.size() == 1) {
    std::cout << marrowkit::expand_tool::render_explanation(*match.found.front());
    return 0;
  }
  if (match.found.empty()) {
    std::cerr << "marrowkit-expand: no message of the derive matches \"" << query
              << "\"; --explain \"\" lists them all\n";
    return 2;
  }
  // The same listing is the requested result for an empty query, so it goes to stdout, but part of
  // an error for an ambiguous one, so it goes to stderr and leaves stdout empty for scripts.
  std::ostream& out = query.empty() ? std::cout : std::cerr;
  if (!query.empty()) out << "marrowkit-expand: \"" << query << "\" matches several messages:\n";
  for (const auto* entry : match.found) out << "  " << entry->message << "\n";
  return query.empty() ? 0 : 2;
}

// Returns the exit status. The generated code goes to stdout and the diagnostics to stderr, so the
// output can be redirected alone.
int expand(const std::string& path, const marrowkit::expand_tool::ExpandOptions& options) {
  std::string source;
  if (!read_file(path, source)) {
    std::cerr << path << ": error: cannot read the file\n";
    return 1;
  }
  // The lexer and the expansion must share this context, because the tokens' span ids are looked
  // up in its table.
  marrowkit::Context cx;
  auto lexed = marrowkit::lex::lex(source, cx);
  if (!lexed) {
    // Columns are printed from 1, as compilers and editors count them.
    std::cerr << path << ":" << lexed.error().at.line << ":" << lexed.error().at.column + 1
              << ": error: " << lexed.error().message << "\n";
    return 1;
  }
  const marrowkit::expand_tool::ExpandReport report =
      marrowkit::expand_tool::expand_file(path, lexed.value().slice(), cx, options);
  std::cout << report.text;
  // Flushing here puts the code ahead of the summary on stderr when both reach the same terminal,
  // and brings out write errors before the stream is tested below.
  std::cout.flush();
  // A file holding just macro templates gets no such note, since those were listed in the report.
  // Neither case changes the exit status.
  if (report.declarations == 0 && report.templates == 0) {
    std::cerr << "marrowkit-expand: " << path << " has no declaration that derives Error\n";
  } else if (report.rejected > 0) {
    // The noun follows the total, not the rejected count: "1 of 1 declaration", but "1 of 3
    // declarations".
    std::cerr << "marrowkit-expand: the derive rejected " << report.rejected << " of " << report.declarations
              << (report.declarations == 1 ? " declaration\n" : " declarations\n");
  }
  // With SIGPIPE ignored, writing to a closed pipe fails instead of ending the process, and that
  // failure becomes status 1 here.
  if (!std::cout.good()) return 1;
  return report.rejected > 0 ? 1 : 0;
}

}  // namespace

// Arguments are handled from left to right, and the first that decides the outcome returns at
// once: `--spans --help` prints the help, while `a.rs b.rs --help` fails on `b.rs`.
extern "C" int marrowkit_expand_main(int argc, char** argv) {
#ifdef _WIN32
  // The same bytes on every machine: no CR before each newline.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  marrowkit::expand_tool::ExpandOptions options;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << HELP << "\n" << USAGE;
      return 0;
    }
    if (arg == "--explain") {
      if (i + 1 >= argc) {
        std::cerr << "marrowkit-expand: --explain needs a message\n" << USAGE;
        return 2;
      }
      // The next argument is taken as the message even if it starts with a dash, and whatever
      // follows it is not looked at.
      return explain(argv[i + 1]);
    }
    if (arg == "--spans") {
      // Options are just recorded, as the expansion starts after the loop, so they work before or
      // after the file name.
      options.show_spans = true;
    } else if (arg == "--no-rustfmt") {
      // Catches unknown options, a lone `-`, and a second file name.
      options.use_rustfmt = false;
    } else if (arg.starts_with("-") || !path.empty()) {
      std::cerr << "marrowkit-expand: unexpected argument '" << arg << "'\n" << USAGE;
      return 2;
    } else {
      path = std::string(arg);
    }
  }
  // Reached with no file name, and also with an empty one, which leaves `path` as it was.
  if (path.empty()) {
    std::cerr << USAGE;
    return 2;
  }
#ifdef SIGPIPE
  // A rustfmt that quits early must not take the tool down with it.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  return expand(path, options);
}
