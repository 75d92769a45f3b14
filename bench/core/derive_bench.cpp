// Derives per second through the shim's one call (decode, derive, encode),
// over the golden fixtures and over generated declarations of the shapes the
// expansion benchmark uses. Inputs are lexed and encoded before timing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/codec.h"
#include "bridge/entry.h"
#include "lex/lexer.h"

namespace {

using marrowkit::Context;
using marrowkit::Token;
using marrowkit::TokenKind;
using marrowkit::TokenSlice;

// Least significant byte first, by shifts rather than a memory copy, so the bytes are the same on
// a host of either byte order: 0x01020304 goes out as 04 03 02 01.
void put_u32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts bytes and no terminator follows: "ab" becomes 2 0 0 0 and then the two
// letters.
void put_text(std::vector<uint8_t>& out, std::string_view text) {
  put_u32(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// The shim's input buffer for `tokens`, every token with a span of its own.
std::vector<uint8_t> encode_input(TokenSlice tokens) {
  std::vector<uint8_t> records;
  // Numbering starts at 1 and ends one past the last number handed out. An identifier followed by
  // a group takes 1 and then 2, 3 and 4, which leaves 5 for the header.
  uint32_t spans = 1;
  for (const Token* t = tokens.begin_ptr(); t != tokens.end_ptr(); ++t) {
    switch (t->kind) {
      case TokenKind::Ident:
        records.push_back(0);
        put_u32(records, spans++);
        put_text(records, t->text);
        break;
      case TokenKind::Punct:
        records.push_back(1);
        put_u32(records, spans++);
        // A punctuation token is written as one byte, so only the first byte of its text is kept.
        records.push_back(static_cast<uint8_t>(t->text[0]));
        records.push_back(t->is_joint() ? 1 : 0);
        break;
      case TokenKind::Literal:
        records.push_back(2);
        put_u32(records, spans++);
        put_text(records, t->text);
        break;
      case TokenKind::Group:
        records.push_back(3);
        records.push_back(static_cast<uint8_t>(t->delimiter));
        // A group takes three consecutive numbers, and nothing is written later to close it; its
        // extent is copied from the token as it is.
        put_u32(records, spans);
        put_u32(records, spans + 1);
        put_u32(records, spans + 2);
        spans += 3;
        put_u32(records, t->extent);
        break;
    }
  }
  // The header holds the final span number, known only after the walk, so the records are gathered
  // apart and appended behind it.
  std::vector<uint8_t> out;
  put_u32(out, marrowkit::bridge::FLAG_GENERIC_MEMBER_ACCESS);
  put_u32(out, spans);
  out.insert(out.end(), records.begin(), records.end());
  return out;
}

// One encoded input per declaration; a source that does not lex is skipped.
void add_inputs(std::string_view source, std::vector<std::vector<uint8_t>>& inputs) {
  Context cx;
  const auto lexed = marrowkit::lex::lex(source, cx);
  // The encoding copies the text of the tokens, so the stored input needs neither the context nor
  // the source once this returns.
  if (lexed) inputs.push_back(encode_input(lexed.value().slice()));
}

std::filesystem::path golden_dir() {
  if (const char* dir = std::getenv("MARROWKIT_GOLDEN_DIR")) return dir;
  // Three steps up from this source file: bench/core, bench, then the root that holds tests. A
  // relative __FILE__ resolves only from the directory the compiler ran in.
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "tests" / "core" /
         "golden";
}

// The golden cases: blocks separated by blank lines, without their CHECK lines.
std::vector<std::string> golden_sources() {
  std::vector<std::string> sources;
  std::error_code error;
  // With the error code, a directory that cannot be opened gives an empty loop instead of an
  // exception; run then reports the lack of inputs.
  for (const auto& entry : std::filesystem::directory_iterator(golden_dir(), error)) {
    if (entry.path().extension() != ".rs") continue;
    std::ifstream in(entry.path());
    std::string line;
    std::string block;
    // Keeps a block only if it mentions a struct or an enum, and clears it either way so that the
    // next one starts empty.
    auto flush = [&] {
      if (block.find("struct") != std::string::npos || block.find("enum") != std::string::npos) {
        sources.push_back(block);
      }
      block.clear();
    };
    while (std::getline(in, line)) {
      // A carriage return counts as blank, so files with CRLF line ends split at the same places.
      if (line.find_first_not_of(" \t\r") == std::string::npos) {
        flush();
      } else if (!line.starts_with("// CHECK:")) {
        block += line;
        block += '\n';
      }
    }
    // The last block need not be followed by a blank line.
    flush();
  }
  return sources;
}

// The declarations of the expansion benchmark (bench/expansion/gen.py), `@`
// standing for the type's number.
constexpr std::string_view SHAPES[] = {
    R"(#[error("cannot open {path}: {code:?}")]
pub struct Open@ { path: String, code: u32, #[source] cause: std::io::Error })",
    R"(pub enum Fail@ {
    #[error("code {0} at {1:?}")]
    Code(u32, String),
    #[error("named {name:?} and {}", .count + 1)]
    Named { name: String, count: usize },
    #[error("io")]
    Io(#[from] std::io::Error),
    #[error(transparent)]
    Fmt(#[from] std::fmt::Error),
})",
    R"(#[error("bad value {value:?} in {context}")]
pub struct Bad@<T> { value: T, context: String })",
    R"(#[error("wrapped: {0}")]
pub struct Wrap@(#[from] std::io::Error);)",
    R"(#[error("unit 4 failed")]
pub struct Unit@;)",
    R"(pub enum Gen@<E> {
    #[error("inner {0}")]
    Inner(#[source] E),
    #[error("other {id}")]
    Other { id: u64 },
})",
};

std::string generated_source(size_t index) {
  // The shapes take turns: index 7 of six shapes picks the second and yields Fail7.
  std::string text(SHAPES[index % std::size(SHAPES)]);
  const std::string number = std::to_string(index);
  // The search resumes behind the digits just written.
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + number.size())) {
    text.replace(at, 1, number);
  }
  return text;
}

void ignore_output(void*, const uint8_t*, size_t) {}

void run(benchmark::State& state, const std::vector<std::vector<uint8_t>>& inputs) {
  // Without this check an empty set would be timed as a loop that does nothing.
  if (inputs.empty()) {
    state.SkipWithError("no inputs (set MARROWKIT_GOLDEN_DIR)");
    return;
  }
  for (auto _ : state) {
    for (const std::vector<uint8_t>& input : inputs) {
      marrowkit_expand(input.data(), input.size(), nullptr, ignore_output);
    }
  }
  // An item is one declaration, not one pass: 10 iterations over 400 inputs count as 4000.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()));
}

void BM_GoldenFixtures(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> inputs;
  // The clock starts at the loop in run, so reading, lexing and encoding here stay out of the
  // measurement.
  for (const std::string& source : golden_sources()) add_inputs(source, inputs);
  run(state, inputs);
}
BENCHMARK(BM_GoldenFixtures);

void BM_GeneratedTypes(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> inputs;
  // 400 declarations are 66 rounds of the six shapes plus the first four again; 1600 also leave
  // four over, so the mix is nearly the same at both sizes.
  for (int64_t i = 0; i < state.range(0); ++i) add_inputs(generated_source(static_cast<size_t>(i)), inputs);
  run(state, inputs);
}
BENCHMARK(BM_GeneratedTypes)->Arg(400)->Arg(1600);

// A single large enum: long variant lists are where per-variant costs add up.
void BM_LargeEnum(benchmark::State& state) {
  std::ostringstream source;
  source << "pub enum Large {\n";
  for (int64_t i = 0; i < state.range(0); ++i) {
    // For i = 0 this writes the message "variant 0: {0:?} because {1}" above the variant V0, whose
    // two fields the placeholders name.
    source << "    #[error(\"variant " << i << ": {0:?} because {1}\")]\n    V" << i
           << "(u32, #[source] std::io::Error),\n";
  }
  source << "}\n";
  const std::string text = source.str();
  std::vector<std::vector<uint8_t>> inputs;
  // The whole enum is one input, so the rate counts enums and not variants. From 64 to 512
  // variants, a cost linear in their number would cut it to about an eighth.
  add_inputs(text, inputs);
  run(state, inputs);
}
BENCHMARK(BM_LargeEnum)->Arg(64)->Arg(512);

}  // namespace
