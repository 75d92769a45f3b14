// Token streams that no lexer makes, built from the fuzzer's bytes, fed to the
// whole derive: invisible groups anywhere, any spacing, keywords and raw
// identifiers where names go.
//
// Input: Rust source up to the first NUL byte, lexed into a base stream, then
// one-byte or two-byte instructions that build the stream the derive gets:
//   ( { [ <    open a parenthesis, brace, bracket or invisible group
//   )          close the innermost open group
//   c N        copy the next N % 16 top-level trees of the base (`*`: all)
//   i N        an identifier from WORDS
//   p C / j C  a punctuation, alone or joint
//   l N        a literal from LITERALS
//   s N        a string literal of the next N % 64 bytes, made printable
//   ' N        a lifetime named from WORDS
// Other bytes are skipped. Input without a NUL byte is copied whole, so plain
// declarations serve as seeds.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "derive/entry.h"
#include "fuzz_check.h"
#include "lex/lexer.h"
#include "token/lexical.h"

namespace marrowkit::fuzz {
namespace {

constexpr std::array<std::string_view, 48> WORDS = {
    "error", "source",    "from",   "backtrace", "transparent", "fmt",    "struct", "enum",
    "union", "pub",       "crate",  "in",        "self",        "Self",   "super",  "where",
    "for",   "dyn",       "impl",   "const",     "mut",         "as",     "_",      "r#type",
    "r#fn",  "r#error",   "r#from", "r#source",  "T",           "U",      "a",      "Option",
    "Box",   "Backtrace", "std",    "core",      "marrowkit",   "derive", "Error",  "async",
    "move",  "if",        "match",  "static",    "unsafe",      "let",    "r#_x",   "Sized",
};

constexpr std::array<std::string_view, 20> LITERALS = {
    "\"\"",
    "\"{}\"",
    "\"{0}\"",
    "\"{a} {b:?} {0:x} {self}\"",
    "\"{\"",
    "\"}\"",
    "\"{{}}\"",
    "r#\"{a}\"#",
    "\"\\u{7f}{r#type}\"",
    "0",
    "1",
    "1u8",
    "4294967296",
    "'c'",
    "b\"x\"",
    "1.0",
    "c\"x\"",
    "0x10",
    "\"{:#?}\"",
    "\"{__display_a}\"",
};

// In this order, which maps input bytes to punctuation and so stays as the
// seeds were made; as a set, the core's punctuation and a lifetime's quote.
constexpr std::string_view PUNCTS = "=<>!~+-*/%^&|@.,;:#$?'";

constexpr bool is_core_punctuation(std::string_view chars) {
  if (chars.size() != PUNCT_CHARS.size() + 1) return false;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (chars.find(chars[i]) != i) return false;
    if (chars[i] != '\'' && PUNCT_CHARS.find(chars[i]) == std::string_view::npos) return false;
  }
  return true;
}
static_assert(is_core_punctuation(PUNCTS));

constexpr uint32_t GIVEN_SPANS = 64;

class Builder {
 public:
  Builder(TokenSlice base, Context& cx) : next_(base.begin_ptr()), base_end_(base.end_ptr()), cx_(cx) {}

  void run(std::string_view ops) {
    size_t i = 0;
    auto arg = [&]() -> uint8_t { return i < ops.size() ? static_cast<uint8_t>(ops[i++]) : 0; };
    while (i < ops.size()) {
      const char op = ops[i++];
      switch (op) {
        case '(':
          open(Delimiter::Parenthesis);
          break;
        case '{':
          open(Delimiter::Brace);
          break;
        case '[':
          open(Delimiter::Bracket);
          break;
        case '<':
          open(Delimiter::None);
          break;
        case ')':
          close();
          break;
        case 'c': {
          const uint8_t n = arg();
          copy(n == '*' ? SIZE_MAX : n % 16);
          break;
        }
        case 'i':
          out_.push_ident(WORDS[arg() % WORDS.size()], span());
          break;
        case 'p':
        case 'j': {
          const auto c = static_cast<char>(arg());
          const char punct =
              PUNCTS.find(c) != std::string_view::npos ? c : PUNCTS[static_cast<uint8_t>(c) % PUNCTS.size()];
          out_.push_punct(punct, op == 'j' ? Spacing::Joint : Spacing::Alone, span());
          break;
        }
        case 'l':
          out_.push_literal(LITERALS[arg() % LITERALS.size()], span());
          break;
        case 's': {
          const size_t n = arg() % 64;
          std::string text = "\"";
          for (size_t k = 0; k < n && i < ops.size(); ++k) {
            const char c = ops[i++];
            text += c >= 0x20 && c < 0x7f && c != '"' && c != '\\' ? c : '_';
          }
          text += '"';
          out_.push_literal(cx_.text.save(text), span());
          break;
        }
        case '\'':
          out_.push_lifetime(WORDS[arg() % WORDS.size()], span());
          break;
        default:
          break;
      }
    }
    while (!open_.empty()) close();
  }

  TokenStream take() { return std::move(out_); }

 private:
  SpanId span() { return SpanId{1 + (spans_++ % (GIVEN_SPANS - 1))}; }

  void open(Delimiter delimiter) { open_.push_back(out_.open_group(delimiter, span(), span(), span())); }

  void close() {
    if (open_.empty()) return;
    out_.close_group(open_.back());
    open_.pop_back();
  }

  void copy(size_t trees) {
    const Token* from = next_;
    for (size_t k = 0; k < trees && next_ != base_end_; ++k) next_ = TokenSlice::next_tree(next_);
    out_.append(TokenSlice(from, next_));
  }

  const Token* next_;
  const Token* base_end_;
  Context& cx_;
  TokenStream out_;
  std::vector<size_t> open_;
  uint32_t spans_ = 0;
};

}  // namespace
}  // namespace marrowkit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace marrowkit;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string_view source = input.substr(0, nul);
  const std::string_view ops = nul == std::string_view::npos ? std::string_view("c*") : input.substr(nul + 1);

  Context cx(fuzz::GIVEN_SPANS);
  auto lexed = lex::lex(source, cx);
  const TokenStream base = lexed ? std::move(lexed).value() : TokenStream();
  fuzz::Builder builder(base.slice(), cx);
  builder.run(ops);
  const TokenStream tokens = builder.take();
  // The lexer passes any bytes inside literals and comments along.
  const bool utf8 = fuzz::is_utf8(source);
  fuzz::check_well_formed(tokens.slice(), cx.spans.size(), utf8);
  const TokenStream out = derive::derive_error(tokens.slice(), cx);
  fuzz::check_output(out.slice(), cx, utf8);
  return 0;
}
