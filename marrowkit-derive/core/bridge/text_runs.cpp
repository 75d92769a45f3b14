#include "bridge/text_runs.h"

#include <algorithm>
#include <string_view>

namespace marrowkit::bridge {
namespace {

bool is_ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

bool is_ascii_ident(std::string_view s) {
  if (s.empty() || !is_ident_start(s[0])) return false;
  for (size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (!is_ident_start(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

bool ident_lexes_back(std::string_view text) {
  if (text.size() < 2 || text[0] != 'r' || text[1] != '#') return is_ascii_ident(text);
  const std::string_view name = text.substr(2);
  return is_ascii_ident(name) && name != "_" && name != "crate" && name != "self" && name != "super" &&
         name != "Self";
}

// A string without suffix whose escapes are all of one character.
bool is_plain_string(std::string_view text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    const char c = text[i];
    // A bare carriage return is an error in a string.
    if (c == '"' || c == '\r') return false;
    if (c == '\\') {
      // The escaped character may not be the closing quote.
      if (i + 2 >= text.size()) return false;
      if (std::string_view("\\\"'nrt0").find(text[++i]) == std::string_view::npos) return false;
    }
  }
  return true;
}

// Decimal digits, with an integer type's suffix or none.
bool is_plain_integer(std::string_view text) {
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0) return false;
  const std::string_view suffix = text.substr(digits);
  if (suffix.empty()) return true;
  if (suffix[0] != 'u' && suffix[0] != 'i') return false;
  const std::string_view width = suffix.substr(1);
  return width == "8" || width == "16" || width == "32" || width == "64" || width == "128" || width == "size";
}

bool punct_lexes_back(const Token& t, const Token* next_sibling, bool next_safe) {
  const char c = t.text.size() == 1 ? t.text[0] : '\0';
  if (c == '\0') return false;
  if (t.spacing == Spacing::Alone) return c != '\'';
  if (c == '\'')
    return next_sibling != nullptr && next_safe && next_sibling->is_ident() && !next_sibling->is_raw_ident();
  // Before anything but punctuation, spacing means nothing and the text
  // stands apart; before punctuation, the two glue and must both be text.
  if (next_sibling == nullptr || !next_sibling->is_punct()) return true;
  // `//` and `/*` would start a comment.
  return next_safe && !(c == '/' && (next_sibling->is_punct('/') || next_sibling->is_punct('*')));
}

// Where the tree of the group at `i` ends, clipped to its parent's end.
uint32_t tree_end(const Token* begin, uint32_t i, uint32_t parent_end) {
  const uint64_t end = uint64_t{i} + 1 + begin[i].extent;
  return end < parent_end ? static_cast<uint32_t>(end) : parent_end;
}

// Where each entry's parent ends (in entries), which tells a next sibling
// from the first entry after the parent. Groups are clipped to their parent,
// as in a damaged buffer.
std::vector<uint32_t> parent_ends(TokenSlice tokens) {
  const Token* const begin = tokens.begin_ptr();
  const auto n = static_cast<uint32_t>(tokens.entry_count());
  std::vector<uint32_t> parent_end(n);
  std::vector<uint32_t> open;
  for (uint32_t i = 0; i < n; ++i) {
    while (!open.empty() && i >= open.back()) open.pop_back();
    parent_end[i] = open.empty() ? n : open.back();
    if (begin[i].is_group()) open.push_back(tree_end(begin, i, parent_end[i]));
  }
  return parent_end;
}

// For each entry, whether the tree that starts there may be written as text
// (as part of the text of its siblings).
std::vector<uint8_t> text_safe_trees(TokenSlice tokens, const std::vector<uint32_t>& parent_end) {
  const Token* const begin = tokens.begin_ptr();
  const auto n = static_cast<uint32_t>(tokens.entry_count());
  // From the back: `unsafe_from[i]` counts the entries from i on that cannot
  // be text themselves, so a group is text when none of its contents count.
  std::vector<uint32_t> unsafe_from(size_t{n} + 1, 0);
  std::vector<uint8_t> safe(n, 0);
  for (uint32_t i = n; i-- > 0;) {
    const Token& t = begin[i];
    const bool has_sibling = i + 1 < parent_end[i];
    bool own = t.span.is_call_site();
    switch (t.kind) {
      case TokenKind::Ident:
        own = own && ident_lexes_back(t.text);
        break;
      case TokenKind::Literal:
        own = own && (is_plain_string(t.text) || is_plain_integer(t.text));
        break;
      case TokenKind::Punct:
        own = own && punct_lexes_back(t, has_sibling ? &begin[i + 1] : nullptr, has_sibling && safe[i + 1]);
        break;
      case TokenKind::Group:
        own = own && t.delimiter != Delimiter::None;
        break;
    }
    unsafe_from[i] = unsafe_from[i + 1] + (own ? 0 : 1);
    if (t.is_group()) {
      safe[i] = own && unsafe_from[i + 1] == unsafe_from[tree_end(begin, i, parent_end[i])];
    } else {
      safe[i] = own;
    }
  }
  return safe;
}

}  // namespace

std::vector<uint8_t> text_trees(TokenSlice tokens, uint32_t min_weight) {
  const std::vector<uint32_t> parent_end = parent_ends(tokens);
  std::vector<uint8_t> safe = text_safe_trees(tokens, parent_end);
  const Token* const begin = tokens.begin_ptr();
  const auto n = static_cast<uint32_t>(tokens.entry_count());
  // Each run of safe siblings is weighed whole; the contents of a group that
  // is not safe come right after it and are weighed at their own level.
  for (uint32_t i = 0; i < n;) {
    if (safe[i] == 0) {
      ++i;
      continue;
    }
    uint32_t run_end = i;
    uint32_t weight = 0;
    while (run_end < parent_end[i] && safe[run_end] != 0) {
      const uint32_t end = begin[run_end].is_group() ? tree_end(begin, run_end, parent_end[i]) : run_end + 1;
      for (uint32_t k = run_end; k < end; ++k) weight += begin[k].is_group() ? GROUP_TEXT_WEIGHT : 1;
      run_end = end;
    }
    if (weight < min_weight) std::fill(safe.begin() + i, safe.begin() + run_end, uint8_t{0});
    i = run_end;
  }
  return safe;
}

}  // namespace marrowkit::bridge
