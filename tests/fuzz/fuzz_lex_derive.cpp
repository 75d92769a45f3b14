// Bytes as Rust source through the lexer and, when they lex, the whole derive.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "derive/entry.h"
#include "fuzz_check.h"
#include "lex/lexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace marrowkit;
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  Context cx;
  auto lexed = lex::lex(source, cx);
  if (!lexed) return 0;
  fuzz::check_well_formed(lexed.value().slice(), cx.spans.size(), false);
  const TokenStream out = derive::derive_error(lexed.value().slice(), cx);
  fuzz::check_output(out.slice(), cx, fuzz::is_utf8(source));
  return 0;
}
