#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "bridge/codec.h"
#include "token/token.h"

namespace marrowkit::testing {

// The bridge's input written as the shim writes it, for tests and fuzz seeds.

inline void put_u32(Vec<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void put_text(Vec<uint8_t>& out, std::string_view text) {
  put_u32(out, static_cast<uint32_t>(text.size()));
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  out.append(bytes, bytes + text.size());
}

// Writes tokens the way the shim does: every span (group spans as whole,
// open, close) gets the next id of a fresh table, and `spans` records which
// span of the lexed source each id stands for.
inline Vec<uint8_t> shim_input(TokenSlice tokens, uint32_t flags, std::vector<SpanId>* spans = nullptr) {
  Vec<uint8_t> out;
  std::vector<SpanId> table{SpanId::call_site()};
  auto span = [&](SpanId s) {
    put_u32(out, static_cast<uint32_t>(table.size()));
    table.push_back(s);
  };
  put_u32(out, flags);
  put_u32(out, 0);
  for (const Token* t = tokens.begin_ptr(); t != tokens.end_ptr(); ++t) {
    switch (t->kind) {
      case TokenKind::Ident:
      case TokenKind::Literal:
        out.push_back(
            static_cast<uint8_t>(t->is_ident() ? bridge::RecordTag::Ident : bridge::RecordTag::Literal));
        span(t->span);
        put_text(out, t->text);
        break;
      case TokenKind::Punct:
        out.push_back(static_cast<uint8_t>(bridge::RecordTag::Punct));
        span(t->span);
        out.push_back(static_cast<uint8_t>(t->text[0]));
        out.push_back(t->spacing == Spacing::Joint ? 1 : 0);
        break;
      case TokenKind::Group:
        out.push_back(static_cast<uint8_t>(bridge::RecordTag::Group));
        out.push_back(static_cast<uint8_t>(t->delimiter));
        span(t->span);
        span(t->open);
        span(t->close);
        put_u32(out, t->extent);
        break;
    }
  }
  const auto count = static_cast<uint32_t>(table.size());
  std::memcpy(out.data() + 4, &count, 4);  // little-endian host, as everywhere the core is built
  if (spans != nullptr) *spans = table;
  return out;
}

}  // namespace marrowkit::testing
