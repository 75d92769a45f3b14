#include <vector>

#include "expand_tool.h"

namespace marrowkit::expand_tool {

namespace {

// `#` followed by a bracket group: an outer attribute.
bool is_outer_attr(const Token* t, const Token* end) {
  return t->is_punct('#') && t + 1 < end && t[1].is_group(Delimiter::Bracket);
}

bool is_error_path(TokenSlice path) {
  std::string text;
  for (const Token& t : path) {
    if (t.is_group()) return false;
    text += t.text;
  }
  return text == "Error" || text == "marrowkit::Error" || text == "::marrowkit::Error";
}

// The attribute whose bracket group is `group`, when it is `derive(...)`.
bool is_derive(const Token* group) {
  TokenSlice inside = TokenSlice::contents(group);
  const Token* t = inside.begin_ptr();
  return inside.entry_count() >= 2 && t->is_ident("derive") && t[1].is_group(Delimiter::Parenthesis) &&
         TokenSlice::next_tree(t + 1) == inside.end_ptr();
}

bool derives_error(const Token* group) {
  if (!is_derive(group)) return false;
  TokenSlice list = TokenSlice::contents(TokenSlice::contents(group).begin_ptr() + 1);
  const Token* start = list.begin_ptr();
  for (const Token* t = start;; t = TokenSlice::next_tree(t)) {
    if (t == list.end_ptr() || t->is_punct(',')) {
      if (is_error_path(TokenSlice(start, t))) return true;
      if (t == list.end_ptr()) return false;
      start = t + 1;
    }
  }
}

// The end of the item whose keyword is at `t`: after its brace group, or
// after the `;` of a tuple or unit struct. Braces inside generics (const
// arguments) do not end it, so angle brackets are counted.
const Token* item_end(const Token* t, const Token* end) {
  int angles = 0;
  const Token* previous = nullptr;
  for (; t < end; previous = t, t = TokenSlice::next_tree(t)) {
    bool arrow = previous != nullptr && previous->is_punct('-') && previous->is_joint();
    if (t->is_punct('<')) {
      ++angles;
    } else if (t->is_punct('>') && !arrow) {
      if (angles > 0) --angles;
    } else if (angles == 0 && (t->is_group(Delimiter::Brace) || t->is_punct(';'))) {
      return TokenSlice::next_tree(t);
    }
  }
  return end;
}

// The item tokens without derive attributes, from the first attribute at
// `attrs` through the end of the item.
TokenStream item_without_derives(const Token* attrs, const Token* item, const Token* end) {
  TokenStream out;
  for (const Token* t = attrs; t < item; t = TokenSlice::next_tree(t + 1)) {
    if (!is_derive(t + 1)) out.append(TokenSlice(t, TokenSlice::next_tree(t + 1)));
  }
  out.append(TokenSlice(item, end));
  return out;
}

}  // namespace

Vec<TokenStream> find_derive_items(TokenSlice file) {
  Vec<TokenStream> items;
  // Slices still to scan, innermost last; groups are scanned after the
  // trees before them, so items come out in source order.
  std::vector<TokenSlice> pending{file};
  while (!pending.empty()) {
    TokenSlice slice = pending.back();
    pending.pop_back();
    const Token* end = slice.end_ptr();
    const Token* t = slice.begin_ptr();
    while (t < end) {
      if (!is_outer_attr(t, end)) {
        if (t->is_group()) {
          pending.push_back(TokenSlice(TokenSlice::next_tree(t), end));
          pending.push_back(TokenSlice::contents(t));
          break;
        }
        ++t;
        continue;
      }
      const Token* attrs = t;
      bool wanted = false;
      while (t < end && is_outer_attr(t, end)) {
        wanted = wanted || derives_error(t + 1);
        t = TokenSlice::next_tree(t + 1);
      }
      if (!wanted) continue;
      const Token* stop = item_end(t, end);
      items.push_back(item_without_derives(attrs, t, stop));
      t = stop;
    }
  }
  return items;
}

}  // namespace marrowkit::expand_tool
