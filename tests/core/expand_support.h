#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "derive/ast.h"
#include "derive/values.h"
#include "syntax/parse.h"
#include "test_support.h"

namespace marrowkit::testing {

// A declaration lexed, parsed and turned into the input model, for the tests
// of the generators; everything the model points into is owned here.
struct Model {
  Lexed lexed;
  std::unique_ptr<syntax::DeriveInput> node;
  std::optional<derive::Input> input;

  Context& cx() const { return lexed.context(); }
  derive::Struct& as_struct() {
    EXPECT_FALSE(input->is_enum);
    return input->structure;
  }
  derive::Enum& as_enum() {
    EXPECT_TRUE(input->is_enum);
    return input->enumeration;
  }
};

// The source expression the derive writes for `receiver`: the runtime's
// constructor for the source's role, then the error it resolves to.
inline std::string dyn_error(std::string_view constructor, std::string_view receiver) {
  return "::marrowkit::__private21::" + std::string(constructor) + " ( " + std::string(receiver) +
         " ) . marrowkit_source ( ) . as_dyn_error ( )";
}

// `provide` forwarded to the error of `receiver`, as `dyn_error` finds it.
inline std::string provided(std::string_view constructor, std::string_view receiver) {
  return "::marrowkit::__private21::" + std::string(constructor) + " ( " + std::string(receiver) +
         " ) . marrowkit_source ( ) . marrowkit_provide ( request ) ; ";
}

// `Display` of a transparent field.
inline std::string transparent_display(std::string_view field) {
  return "::marrowkit::__private21::transparent_display ( " + std::string(field) +
         " ) . marrowkit_fmt ( __formatter )";
}

// Builds the model of `source`, where `$( ... )` stands for an invisible
// group; a parse or model error is a test failure and leaves `input` empty.
inline Model model_of(std::string_view source, bool can_join = true) {
  Model m{lex_with_invisible_groups(source, can_join), nullptr, std::nullopt};
  syntax::Result<syntax::DeriveInput> node = syntax::parse_derive_input(m.lexed.slice(), SpanId::call_site());
  if (!node) {
    ADD_FAILURE() << "parse error: " << node.error().message << "\n  in: " << source;
    return m;
  }
  m.node = std::make_unique<syntax::DeriveInput>(std::move(node).value());
  syntax::Result<derive::Input> input = derive::input_from_syn(*m.node, m.cx());
  if (!input) {
    ADD_FAILURE() << "model error: " << input.error().message << "\n  in: " << source;
    return m;
  }
  m.input.emplace(std::move(input).value());
  return m;
}

// The text of each generated item: a line ends after each top-level brace group.
inline std::vector<std::string> item_texts(const TokenStream& out) {
  std::vector<std::string> items;
  TokenSlice all = out.slice();
  const Token* begin = all.begin_ptr();
  for (auto it = all.begin(); it != all.end(); ++it) {
    if (it->is_group(Delimiter::Brace)) {
      const Token* end = TokenSlice::next_tree(it.ptr());
      items.push_back(to_text(TokenSlice(begin, end)));
      begin = end;
    }
  }
  if (begin != all.end_ptr()) items.push_back(to_text(TokenSlice(begin, all.end_ptr())));
  return items;
}

// The text of each generated item without its final brace group: the
// attributes and the impl header.
inline std::vector<std::string> item_headers(const TokenStream& out) {
  std::vector<std::string> headers;
  TokenSlice all = out.slice();
  const Token* begin = all.begin_ptr();
  for (auto it = all.begin(); it != all.end(); ++it) {
    if (it->is_group(Delimiter::Brace)) {
      headers.push_back(to_text(TokenSlice(begin, it.ptr())));
      begin = TokenSlice::next_tree(it.ptr());
    }
  }
  return headers;
}

inline std::vector<std::string> normalized_items(const std::vector<std::string_view>& items) {
  std::vector<std::string> out;
  for (std::string_view item : items) out.push_back(normalized(item));
  return out;
}

// The first token at or after `from` whose text is `text`, descending into
// groups; null when there is none.
// The first token spelled `text` at or after index `from`. A missing token is
// a test failure; the test then goes on with a stand-in (the last token, or an
// empty one) rather than crash on a null pointer.
inline const Token* find_token(const TokenStream& out, std::string_view text, size_t from = 0) {
  const Vec<Token>& e = out.entries();
  for (size_t i = from; i < e.size(); ++i) {
    if (!e[i].is_group() && e[i].text == Str(text)) return &e[i];
  }
  ADD_FAILURE() << "no token `" << text << "` after index " << from << " in: " << to_text(out);
  static const Token NONE{};
  return e.empty() ? &NONE : &e.back();
}

inline size_t index_of(const TokenStream& out, const Token* token) {
  const Vec<Token>& e = out.entries();
  if (e.empty() || token < e.data() || token >= e.data() + e.size()) return e.size();
  return static_cast<size_t>(token - e.data());
}

}  // namespace marrowkit::testing
