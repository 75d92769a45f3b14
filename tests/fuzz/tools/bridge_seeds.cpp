// bridge_seeds OUT_DIR FILE...: writes each Rust file as the shim would hand
// it to the core (every span a fresh id), once with and once without the
// compiler features, as seeds for the bridge's fuzz target.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bridge/codec.h"
#include "lex/lexer.h"

namespace {

using namespace marrowkit;

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put_text(std::vector<uint8_t>& out, std::string_view text) {
  put_u32(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

std::vector<uint8_t> shim_input(TokenSlice tokens, uint32_t flags) {
  std::vector<uint8_t> out;
  uint32_t next_span = 1;
  put_u32(out, flags);
  put_u32(out, 0);
  for (const Token* t = tokens.begin_ptr(); t != tokens.end_ptr(); ++t) {
    out.push_back(static_cast<uint8_t>(t->kind));
    switch (t->kind) {
      case TokenKind::Ident:
      case TokenKind::Literal:
        put_u32(out, next_span++);
        put_text(out, t->text);
        break;
      case TokenKind::Punct:
        put_u32(out, next_span++);
        out.push_back(static_cast<uint8_t>(t->text[0]));
        out.push_back(t->spacing == Spacing::Joint ? 1 : 0);
        break;
      case TokenKind::Group:
        out.push_back(static_cast<uint8_t>(t->delimiter));
        for (int k = 0; k < 3; ++k) put_u32(out, next_span++);
        put_u32(out, t->extent);
        break;
    }
  }
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(next_span >> (8 * i));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc < 2) {
    std::fprintf(stderr, "usage: bridge_seeds OUT_DIR FILE...\n");
    return 2;
  }
  const fs::path out_dir(argv[1]);
  fs::create_directories(out_dir);
  int written = 0;
  for (int i = 2; i < argc; ++i) {
    const fs::path path(argv[i]);
    std::ifstream in(path, std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Context cx;
    lex::LexResult lexed = lex::lex(source, cx);
    if (lexed.error) continue;
    const uint32_t all = bridge::FLAG_GENERIC_MEMBER_ACCESS | bridge::FLAG_CAN_JOIN;
    for (const uint32_t flags : {0u, all}) {
      const std::vector<uint8_t> bytes = shim_input(lexed.tokens.slice(), flags);
      std::ofstream(out_dir / (path.stem().string() + "-" + std::to_string(flags) + ".bin"), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      ++written;
    }
  }
  std::printf("wrote %d seeds\n", written);
  return 0;
}
