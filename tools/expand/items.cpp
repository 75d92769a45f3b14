#include <algorithm>
#include <string>
#include <vector>

#include "expand_tool.h"
#include "pretty.h"

namespace marrowkit::expand_tool {

namespace {

// The names under which the file knows the derive and the crate.
struct ErrorNames {
  std::vector<std::string> derives{"Error"};
  std::vector<std::string> crates{"marrowkit"};
};

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool is_path_separator(const Token* t, const Token* end) {
  return t->is_punct(':') && t->is_joint() && t + 1 < end && t[1].is_punct(':');
}

// The top-level trees of `list` between commas; empty runs are left out.
std::vector<TokenSlice> split_commas(TokenSlice list) {
  std::vector<TokenSlice> parts;
  const Token* start = list.begin_ptr();
  for (const Token* t = start;; t = TokenSlice::next_tree(t)) {
    if (t == list.end_ptr() || t->is_punct(',')) {
      if (t != start) parts.push_back(TokenSlice(start, t));
      if (t == list.end_ptr()) return parts;
      start = t + 1;
    }
  }
}

// The identifiers of a path such as `::marrowkit::Error`; empty when the
// tokens are anything else.
std::vector<std::string> path_segments(TokenSlice path) {
  std::vector<std::string> segments;
  const Token* end = path.end_ptr();
  bool want_ident = true;
  for (const Token* t = path.begin_ptr(); t < end;) {
    if (is_path_separator(t, end) && (!want_ident || segments.empty())) {
      want_ident = true;
      t += 2;
    } else if (want_ident && t->is_ident()) {
      segments.push_back(to_std(t->text));
      want_ident = false;
      ++t;
    } else {
      return {};
    }
  }
  return want_ident ? std::vector<std::string>{} : segments;
}

// An import as written: the path it names and the name it binds.
struct Import {
  std::vector<std::string> path;
  std::string name;
};

// Collects the imports of the use tree `tree` under `prefix`: `a::b`,
// `a::b as c`, `a::{b, c::d}`, `a::{self as b}`; globs bind nothing new.
void collect_use_tree(TokenSlice tree, std::vector<std::string> prefix, std::vector<Import>& out) {
  const Token* end = tree.end_ptr();
  const size_t prefix_size = prefix.size();
  for (const Token* t = tree.begin_ptr(); t < end;) {
    if (is_path_separator(t, end)) {
      t += 2;
    } else if (t->is_group(Delimiter::Brace)) {
      for (TokenSlice sub : split_commas(TokenSlice::contents(t))) collect_use_tree(sub, prefix, out);
      return;
    } else if (t->is_ident("as") && t + 1 < end && t[1].is_ident() && prefix.size() > prefix_size) {
      if (prefix.back() == "self") prefix.pop_back();
      if (!t[1].is_ident("_") && !prefix.empty()) out.push_back(Import{prefix, to_std(t[1].text)});
      return;
    } else if (t->is_ident()) {
      prefix.push_back(to_std(t->text));
      ++t;
    } else {
      return;  // a glob, or not a use tree
    }
  }
  if (prefix.size() == prefix_size) return;
  if (prefix.back() == "self") prefix.pop_back();
  if (!prefix.empty()) out.push_back(Import{prefix, prefix.back()});
}

// The `use` and `extern crate` declarations anywhere in `file`.
std::vector<Import> collect_imports(TokenSlice file) {
  std::vector<Import> imports;
  std::vector<TokenSlice> pending{file};
  while (!pending.empty()) {
    const TokenSlice slice = pending.back();
    pending.pop_back();
    const Token* end = slice.end_ptr();
    for (const Token* t = slice.begin_ptr(); t < end; t = TokenSlice::next_tree(t)) {
      if (t->is_group()) {
        pending.push_back(TokenSlice::contents(t));
        continue;
      }
      const bool is_use = t->is_ident("use");
      const bool is_extern_crate = t->is_ident("extern") && t + 1 < end && t[1].is_ident("crate");
      const Token* start = is_use ? t + 1 : t + 2;
      // `use<'a>` in a type captures lifetimes; it imports nothing.
      if ((!is_use && !is_extern_crate) || start >= end || start->is_punct('<')) continue;
      const Token* stop = start;
      while (stop < end && !stop->is_punct(';')) stop = TokenSlice::next_tree(stop);
      if (stop == end) continue;
      collect_use_tree(TokenSlice(start, stop), {}, imports);
      t = stop;
    }
  }
  return imports;
}

// The names the file knows the derive and the crate by. An import may name
// the crate through another import's name, so they are applied until no
// new name turns up.
ErrorNames error_names(TokenSlice file) {
  const std::vector<Import> imports = collect_imports(file);
  ErrorNames names;
  for (bool changed = true; changed;) {
    changed = false;
    for (const Import& import : imports) {
      if (!contains(names.crates, import.path.front())) continue;
      std::vector<std::string>* bound = nullptr;
      if (import.path.size() == 1) bound = &names.crates;
      if (import.path.size() == 2 && import.path[1] == "Error") bound = &names.derives;
      if (bound != nullptr && !contains(*bound, import.name)) {
        bound->push_back(import.name);
        changed = true;
      }
    }
  }
  return names;
}

bool is_error_path(TokenSlice path, const ErrorNames& names) {
  const std::vector<std::string> segments = path_segments(path);
  if (segments.size() == 1) return contains(names.derives, segments[0]);
  return segments.size() == 2 && contains(names.crates, segments[0]) && segments[1] == "Error";
}

// `#` followed by a bracket group: an outer attribute.
bool is_outer_attr(const Token* t, const Token* end) {
  return t->is_punct('#') && t + 1 < end && t[1].is_group(Delimiter::Bracket);
}

// The list of `name(...)` when `attr`, the inside of an attribute, is that.
std::optional<TokenSlice> call_arguments(TokenSlice attr, Str name) {
  const Token* t = attr.begin_ptr();
  if (attr.entry_count() < 2 || !t->is_ident(name) || !t[1].is_group(Delimiter::Parenthesis) ||
      TokenSlice::next_tree(t + 1) != attr.end_ptr()) {
    return std::nullopt;
  }
  return TokenSlice::contents(t + 1);
}

bool is_derive(TokenSlice attr) { return call_arguments(attr, "derive").has_value(); }

bool derives_error(TokenSlice attr, const ErrorNames& names) {
  const std::optional<TokenSlice> list = call_arguments(attr, "derive");
  if (!list) return false;
  for (TokenSlice path : split_commas(*list)) {
    if (is_error_path(path, names)) return true;
  }
  return false;
}

// An attribute as the compiler sees it once `cfg_attr` is applied: its
// inside, and the predicates of the `cfg_attr`s it stood under.
struct LeafAttr {
  TokenSlice attr;
  std::vector<TokenSlice> predicates;
};

// Appends the attributes that `attr` stands for to `out`: itself, or for
// `cfg_attr(pred, a, b)` those of `a` and `b` with `pred` taken as true.
void apply_cfg_attr(TokenSlice attr, std::vector<TokenSlice>& predicates, std::vector<LeafAttr>& out) {
  const std::optional<TokenSlice> arguments = call_arguments(attr, "cfg_attr");
  const std::vector<TokenSlice> parts = arguments ? split_commas(*arguments) : std::vector<TokenSlice>{};
  if (parts.empty()) {
    out.push_back(LeafAttr{attr, predicates});
    return;
  }
  predicates.push_back(parts.front());
  for (size_t i = 1; i < parts.size(); ++i) apply_cfg_attr(parts[i], predicates, out);
  predicates.pop_back();
}

std::vector<LeafAttr> leaf_attrs(TokenSlice attr) {
  std::vector<TokenSlice> predicates;
  std::vector<LeafAttr> leaves;
  apply_cfg_attr(attr, predicates, leaves);
  return leaves;
}

void note_predicates(const LeafAttr& leaf, std::vector<std::string>& assumed) {
  for (TokenSlice predicate : leaf.predicates) {
    std::string text = pretty_print(predicate);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (!contains(assumed, text)) assumed.push_back(std::move(text));
  }
}

// Appends `#[attr]`, with the `#` and brackets of the attribute it came from.
void push_attr(const Token* hash, TokenSlice attr, TokenStream& out, std::vector<std::string>& assumed);

// Copies `trees` to `out` with every `#[cfg_attr(...)]` among them, at any
// depth, replaced by the attributes it stands for.
void copy_applying_cfg_attr(TokenSlice trees, TokenStream& out, std::vector<std::string>& assumed) {
  const Token* end = trees.end_ptr();
  for (const Token* t = trees.begin_ptr(); t < end;) {
    if (is_outer_attr(t, end)) {
      for (const LeafAttr& leaf : leaf_attrs(TokenSlice::contents(t + 1))) {
        note_predicates(leaf, assumed);
        push_attr(t, leaf.attr, out, assumed);
      }
      t = TokenSlice::next_tree(t + 1);
    } else if (t->is_group()) {
      const size_t marker = out.open_group(t->delimiter, t->span, t->open, t->close);
      copy_applying_cfg_attr(TokenSlice::contents(t), out, assumed);
      out.close_group(marker);
      t = TokenSlice::next_tree(t);
    } else {
      out.push(*t);
      ++t;
    }
  }
}

void push_attr(const Token* hash, TokenSlice attr, TokenStream& out, std::vector<std::string>& assumed) {
  const Token& brackets = hash[1];
  out.push(*hash);
  const size_t marker = out.open_group(Delimiter::Bracket, brackets.span, brackets.open, brackets.close);
  copy_applying_cfg_attr(attr, out, assumed);
  out.close_group(marker);
}

bool has_metavariable(TokenSlice trees) {
  const Token* end = trees.end_ptr();
  return std::any_of(trees.begin_ptr(), end, [](const Token& t) { return t.is_punct('$'); });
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

// The item from its first attribute at `attrs` through `end`, as the derive
// gets it: without derive attributes, `cfg_attr` applied; a template as
// written.
DeriveItem derive_item(const Token* attrs, const Token* item, const Token* end, const ErrorNames& names) {
  DeriveItem found;
  found.is_template = has_metavariable(TokenSlice(attrs, end));
  if (found.is_template) {
    found.tokens.append(TokenSlice(attrs, end));
    return found;
  }
  for (const Token* t = attrs; t < item; t = TokenSlice::next_tree(t + 1)) {
    for (const LeafAttr& leaf : leaf_attrs(TokenSlice::contents(t + 1))) {
      const bool derive = is_derive(leaf.attr);
      // Whether another derive is compiled in is no concern of this one.
      if (!derive || derives_error(leaf.attr, names)) note_predicates(leaf, found.assumed);
      if (!derive) push_attr(t, leaf.attr, found.tokens, found.assumed);
    }
  }
  copy_applying_cfg_attr(TokenSlice(item, end), found.tokens, found.assumed);
  return found;
}

// A run of trees still to scan, and the macro whose body it is part of.
struct Pending {
  TokenSlice slice;
  std::string macro_name;
};

}  // namespace

std::vector<DeriveItem> find_derive_items(TokenSlice file) {
  const ErrorNames names = error_names(file);
  std::vector<DeriveItem> items;
  // Slices still to scan, innermost last; groups are scanned after the
  // trees before them, so items come out in source order.
  std::vector<Pending> pending{Pending{file, {}}};
  while (!pending.empty()) {
    const Pending next = pending.back();
    pending.pop_back();
    const Token* end = next.slice.end_ptr();
    const Token* t = next.slice.begin_ptr();
    while (t < end) {
      if (!is_outer_attr(t, end)) {
        if (t->is_group()) {
          pending.push_back(Pending{TokenSlice(TokenSlice::next_tree(t), end), next.macro_name});
          pending.push_back(Pending{TokenSlice::contents(t), next.macro_name});
          break;
        }
        // `macro_rules! name { ... }`: what is inside belongs to `name`.
        if (t->is_ident("macro_rules") && end - t >= 4 && t[1].is_punct('!') && t[2].is_ident() &&
            t[3].is_group()) {
          pending.push_back(Pending{TokenSlice(TokenSlice::next_tree(t + 3), end), next.macro_name});
          pending.push_back(Pending{TokenSlice::contents(t + 3), to_std(t[2].text)});
          break;
        }
        ++t;
        continue;
      }
      const Token* attrs = t;
      bool wanted = false;
      while (t < end && is_outer_attr(t, end)) {
        for (const LeafAttr& leaf : leaf_attrs(TokenSlice::contents(t + 1))) {
          wanted = wanted || derives_error(leaf.attr, names);
        }
        t = TokenSlice::next_tree(t + 1);
      }
      if (!wanted) continue;
      const Token* stop = item_end(t, end);
      DeriveItem item = derive_item(attrs, t, stop, names);
      item.macro_name = next.macro_name;
      items.push_back(std::move(item));
      t = stop;
    }
  }
  return items;
}

}  // namespace marrowkit::expand_tool
