/*
 * Looks up entries of the explanation table by a user's query and lays an entry out as text.
 * find_explanations cleans the query, then tries an exact match, messages containing the query,
 * and finally messages contained in the query, stopping at the first stage that finds something.
 * It returns pointers into the table that explanations() owns. render_explanation takes one such
 * entry and relies on wrap for prose and on indent_lines for code.
 */
#include <algorithm>
#include <cctype>

#include "explain.h"

namespace marrowkit::expand_tool {

namespace {

// The limit counts bytes and includes the indent, since wrap compares it with the size of the
// whole line.
constexpr size_t WIDTH = 78;

std::string lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values other than EOF, and a plain char may be
  // negative, so each byte goes through unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The result is a view into the caller's text, not a copy, so it is valid only as long as that
// text. Text made only of whitespace becomes empty.
std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// `text` as lines of at most WIDTH columns, each starting with `indent`.
std::string wrap(std::string_view text, std::string_view indent) {
  std::string out;
  std::string line(indent);
  while (!text.empty()) {
    const size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    // The npos case has to be handled apart: npos + 1 wraps to 0, so substr would return the same
    // last word again and the loop would not end.
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    // The added 1 is the space before the word. With 70 bytes on the line, a word of 7 gives 78
    // and fits, while one of 8 gives 79 and starts a new line. A line holding only its indent
    // takes the next word whatever its length, so long words are not split.
    if (line.size() > indent.size() && line.size() + 1 + word.size() > WIDTH) {
      out += line + '\n';
      line = std::string(indent);
    }
    if (line.size() > indent.size()) line += ' ';
    line += word;
  }
  // The last line is still pending when the loop ends. Empty text therefore gives one line with
  // just the indent.
  return out + line + '\n';
}

// Keeps the line breaks and inner indentation of the text, which wrap would not respect. Every
// line ends in a newline whether or not the text does: `a\nb` and `a\nb\n` give the same two
// lines.
std::string indent_lines(std::string_view text, std::string_view indent) {
  std::string out;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    out += indent;
    out += text.substr(0, newline);
    out += '\n';
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
  }
  return out;
}

}  // namespace

// The stages run from strict to loose, and a later one runs only if the earlier ones found
// nothing. An empty query is contained in every message, so it returns the whole table in table
// order.
ExplainMatch find_explanations(std::string_view query) {
  query = trim(query);
  // A line copied from the compiler: `file:3:1: error: message`.
  if (const size_t at = query.find("error: "); at != std::string_view::npos)
    query = trim(query.substr(at + 7));
  ExplainMatch match;
  for (const Explanation& entry : explanations()) {
    // This stage respects case and returns a single entry. It is needed because some messages
    // contain others: "expected `=`" is an entry of its own and also the end of "unexpected end of
    // input, expected `=`", so a substring search alone would return both.
    if (entry.message == query) return ExplainMatch{{&entry}};
  }
  const std::string needle = lower(query);
  for (const Explanation& entry : explanations()) {
    // The pointers stay usable after the return because `entry` refers to the static table, not to
    // a copy.
    if (lower(entry.message).find(needle) != std::string::npos) match.found.push_back(&entry);
  }
  // The loose stage below is meant for queries longer than a message, for example a compiler line
  // `error[E0277]: ...` that goes on to name the type. That prefix lacks the text `error: `, so it
  // was not cut off above.
  if (!match.found.empty() || needle.empty()) return match;
  // The longest messages the query contains: for "internal error in
  // marrowkit: <what>", the internal-error entry.
  size_t longest = 0;
  for (const Explanation& entry : explanations()) {
    if (needle.find(lower(entry.message)) == std::string::npos) continue;
    // A longer message discards the shorter ones found so far; this must happen before `longest`
    // is raised. A query with "unexpected end of input, expected `=`" in it also contains
    // "expected `=`", but 37 bytes beat 12, so of the two only the first is kept, whichever comes
    // first in the table. Messages of equal length are kept together.
    if (entry.message.size() > longest) match.found.clear();
    longest = std::max(longest, entry.message.size());
    if (entry.message.size() == longest) match.found.push_back(&entry);
  }
  return match;
}

// For the compiler's messages the entry holds only the fixed start, so the error code goes before
// it and the ending with `<type>` as a placeholder after it. The derive's messages are printed
// whole behind a plain `error: `.
std::string render_explanation(const Explanation& entry) {
  std::string out = entry.reporter == Reporter::Compiler ? "error[E0277]: " : "error: ";
  out += entry.message;
  if (entry.reporter == Reporter::Compiler) out += ", but `<type>` is not an error";
  out += "\n\nWhat causes it:\n";
  // wrap breaks only at spaces and treats a newline as part of a word, so cause, fix and note must
  // each be one paragraph without line breaks.
  out += wrap(entry.cause, "  ");
  out += "\nHow to fix it:\n";
  out += wrap(entry.fix, "  ");
  if (!entry.example.empty()) {
    out += "\nExample (with `use marrowkit::Error;`):\n";
    // Examples are Rust source, so their lines are only indented and not refilled.
    out += indent_lines(entry.example, "  ");
  } else {
    out += "\nExample:\n";
    // Reached only without an example, so an entry that leaves its example empty needs a note;
    // with both empty, just an indented blank line would appear under the heading.
    out += wrap(entry.example_note, "  ");
  }
  return out;
}

}  // namespace marrowkit::expand_tool
