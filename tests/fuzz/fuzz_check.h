#pragma once

// What every fuzz target asserts about the derive's output: well-formed
// tokens that are either implementations or a compile error (followed by the
// fallback implementations or by nothing). A violation stops the process with
// a message so that libFuzzer keeps the input.

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/std_interop.h"
#include "bridge/codec.h"
#include "shim_output.h"
#include "token/context.h"
#include "token/token.h"

namespace marrowkit::fuzz {

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void require(bool ok, const char* what) {
  if (!ok) fail(what);
}

inline bool is_utf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
    }
    i += n;
  }
  return true;
}

// Every entry valid on its own, every group inside its parent, every span id
// in the table.
inline void check_well_formed(TokenSlice tokens, uint32_t span_count, bool utf8_input) {
  struct Open {
    const Token* end;
  };
  std::vector<Open> open;
  const Token* const end = tokens.end_ptr();
  for (const Token* t = tokens.begin_ptr(); t != end; ++t) {
    while (!open.empty() && t == open.back().end) open.pop_back();
    require(t->span.value < span_count, "a token's span is not in the span table");
    switch (t->kind) {
      case TokenKind::Ident:
        require(!t->text.empty(), "an empty identifier");
        require(!utf8_input || is_utf8(t->text), "an identifier that is not UTF-8");
        break;
      case TokenKind::Literal:
        require(!t->text.empty(), "an empty literal");
        require(!utf8_input || is_utf8(t->text), "a literal that is not UTF-8");
        break;
      case TokenKind::Punct:
        require(t->text.size() == 1 &&
                    std::string_view("=<>!~+-*/%^&|@.,;:#$?'").find(t->text[0]) != std::string_view::npos,
                "punctuation outside the fixed set");
        break;
      case TokenKind::Group: {
        require(t->open.value < span_count && t->close.value < span_count,
                "a group span is not in the table");
        const Token* limit = open.empty() ? end : open.back().end;
        require(t->extent < static_cast<size_t>(limit - t), "a group runs past its parent");
        open.push_back({t + 1 + t->extent});
        break;
      }
    }
  }
}

inline bool is_punct(const Token* t, const Token* end, char c, bool joint) {
  return t < end && t->is_punct(c) && t->is_joint() == joint;
}

// `:: core :: compile_error ! { "..." }` at `t`; returns the tree after it, or null.
inline const Token* skip_compile_error(const Token* t, const Token* end) {
  if (!is_punct(t, end, ':', true) || !is_punct(t + 1, end, ':', false)) return nullptr;
  if (t + 2 >= end || !t[2].is_ident("core")) return nullptr;
  if (!is_punct(t + 3, end, ':', true) || !is_punct(t + 4, end, ':', false)) return nullptr;
  if (t + 5 >= end || !t[5].is_ident("compile_error") || !is_punct(t + 6, end, '!', false)) return nullptr;
  const Token* group = t + 7;
  if (group >= end || !group->is_group(Delimiter::Brace) || group->extent != 1) return nullptr;
  const Token& message = group[1];
  if (!message.is_literal() || message.text.size() < 2 || message.text.front() != '"') return nullptr;
  return group + 2;
}

// `#[...]`s from `t`; returns the first tree after them.
inline const Token* skip_attributes(const Token* t, const Token* end) {
  while (t < end && t->is_punct('#') && t + 1 < end && t[1].is_group(Delimiter::Bracket)) {
    t = TokenSlice::next_tree(t + 1);
  }
  return t;
}

// `#[...]`... `impl` ... `{ ... }`. Generic parameters may carry attributes
// too, so an item ends only at a brace group followed by the end or by the
// attributes and `impl` of the next item.
inline const Token* skip_impl(const Token* t, const Token* end) {
  const Token* after_attrs = skip_attributes(t, end);
  if (after_attrs == t || after_attrs >= end || !after_attrs->is_ident("impl")) return nullptr;
  for (t = TokenSlice::next_tree(after_attrs); t < end; t = TokenSlice::next_tree(t)) {
    if (!t->is_group(Delimiter::Brace)) continue;
    const Token* next = TokenSlice::next_tree(t);
    if (next == end) return next;
    const Token* next_attrs = skip_attributes(next, end);
    if (next_attrs != next && next_attrs < end && next_attrs->is_ident("impl")) return next;
  }
  return nullptr;
}

// Implementations, or one compile error followed by implementations or by nothing.
inline void check_shape(TokenSlice out, uint32_t span_count, bool utf8_input) {
  check_well_formed(out, span_count, utf8_input);
  const Token* t = out.begin_ptr();
  const Token* const end = out.end_ptr();
  require(t != end, "the derive returned nothing");
  if (const Token* after = skip_compile_error(t, end)) {
    t = after;
    require(skip_compile_error(t, end) == nullptr, "more than one compile error");
  }
  while (t != end) {
    t = skip_impl(t, end);
    require(t != nullptr, "the output is neither implementations nor a compile error");
  }
}

// The shape, and that the bridge can hand the output to the shim.
inline void check_output(TokenSlice out, const Context& cx, bool utf8_input) {
  check_shape(out, cx.spans.size(), utf8_input);
  // As the derive sends it, and with every text-safe run as text.
  for (const uint32_t min_text_weight : {bridge::MIN_TEXT_RUN_WEIGHT, uint32_t{1}}) {
    Vec<uint8_t> encoded;
    require(bridge::encode_output(out, cx.spans, encoded, min_text_weight).ok(),
            "the bridge cannot encode the output");
    const testing::ShimOutput back = testing::read_shim_output(encoded, cx.spans.given_count());
    if (back.error != nullptr) fail(back.error);
    require(testing::same_trees(out, back.tokens.slice()), "the shim would rebuild other tokens");
  }
}

}  // namespace marrowkit::fuzz
