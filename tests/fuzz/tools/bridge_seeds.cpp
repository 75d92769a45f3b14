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
#include "shim_input.h"

using namespace marrowkit;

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
    auto lexed = lex::lex(source, cx);
    if (!lexed) continue;
    const uint32_t all = bridge::FLAG_GENERIC_MEMBER_ACCESS | bridge::FLAG_CAN_JOIN;
    for (const uint32_t flags : {0u, all}) {
      const Vec<uint8_t> bytes = testing::shim_input(lexed.value().slice(), flags);
      std::ofstream(out_dir / (path.stem().string() + "-" + std::to_string(flags) + ".bin"), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      ++written;
    }
  }
  std::printf("wrote %d seeds\n", written);
  return 0;
}
