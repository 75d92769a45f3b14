// Bytes fed to the shim's one entry, `marrowkit_expand`: it must write one
// output that the shim can read back, holding implementations or a compile
// error, whatever the input (a malformed one gets an internal-error compile
// error).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "bridge/entry.h"
#include "fuzz_check.h"

namespace marrowkit::fuzz {
namespace {

struct Sink {
  std::vector<uint8_t> bytes;
  int writes = 0;
};

void collect(void* sink, const uint8_t* bytes, size_t len) {
  auto* s = static_cast<Sink*>(sink);
  ++s->writes;
  if (len != 0) s->bytes.assign(bytes, bytes + len);
}

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool done() const { return at_ == bytes_.size(); }
  uint8_t u8() {
    require(at_ < bytes_.size(), "the output ends early");
    return bytes_[at_++];
  }
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(u8()) << (8 * i);
    return v;
  }
  std::string_view text() {
    const uint32_t len = u32();
    require(bytes_.size() - at_ >= len, "the output's text runs past its end");
    const std::string_view t(reinterpret_cast<const char*>(bytes_.data() + at_), len);
    at_ += len;
    return t;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// The given span count the input's header claims, when it has one.
uint32_t given_spans(std::span<const uint8_t> input) {
  if (input.size() < 8) return 1;
  const uint32_t count = static_cast<uint32_t>(input[4]) | static_cast<uint32_t>(input[5]) << 8 |
                         static_cast<uint32_t>(input[6]) << 16 | static_cast<uint32_t>(input[7]) << 24;
  return count == 0 ? 1 : count;
}

// Reads the output as the shim does; every span id must name a given span or
// an earlier operation.
TokenStream read_output(std::span<const uint8_t> bytes, uint32_t given, uint32_t& span_count) {
  Reader in(bytes);
  const uint32_t ops = in.u32();
  for (uint32_t i = 0; i < ops; ++i) {
    const uint8_t tag = in.u8();
    require(tag <= 1, "an unknown span operation");
    const uint64_t limit = static_cast<uint64_t>(given) + i;
    for (int k = 0; k < (tag == 0 ? 2 : 3); ++k)
      require(in.u32() < limit, "a span operation names a later span");
  }
  span_count = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(given) + ops, UINT32_MAX));
  TokenStream out;
  struct Open {
    uint64_t end_record;
    size_t marker;
  };
  std::vector<Open> open;
  uint64_t records = 0;
  while (true) {
    while (!open.empty() && open.back().end_record == records) {
      out.close_group(open.back().marker);
      open.pop_back();
    }
    if (in.done()) break;
    const uint8_t tag = in.u8();
    ++records;
    switch (tag) {
      case 0: {
        const SpanId span{in.u32()};
        out.push_ident(in.text(), span);
        break;
      }
      case 1: {
        const SpanId span{in.u32()};
        const auto c = static_cast<char>(in.u8());
        const uint8_t spacing = in.u8();
        require(spacing <= 1, "a punctuation with an unknown spacing");
        out.push_punct(c, spacing == 1 ? Spacing::Joint : Spacing::Alone, span);
        // push_punct keeps seven bits; the check below must see the byte itself.
        require(static_cast<unsigned char>(c) < 0x80, "a punctuation byte beyond ASCII");
        break;
      }
      case 2: {
        const SpanId span{in.u32()};
        out.push_literal(in.text(), span);
        break;
      }
      case 3: {
        const uint8_t delimiter = in.u8();
        require(delimiter <= 3, "an unknown delimiter");
        const SpanId span{in.u32()};
        const uint64_t end = records + in.u32();
        require(open.empty() || end <= open.back().end_record, "a group outgrows its parent");
        open.push_back({end, out.open_group(static_cast<Delimiter>(delimiter), span)});
        break;
      }
      default:
        fail("an unknown token record");
    }
  }
  require(open.empty(), "the output ends inside a group");
  return out;
}

}  // namespace
}  // namespace marrowkit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace marrowkit;
  fuzz::Sink sink;
  marrowkit_expand(data, size, &sink, fuzz::collect);
  fuzz::require(sink.writes == 1, "the entry did not write exactly one output");
  const std::span<const uint8_t> input(data, size);
  uint32_t span_count = 0;
  const TokenStream out = fuzz::read_output(sink.bytes, fuzz::given_spans(input), span_count);
  fuzz::check_shape(out.slice(), span_count, false);
  return 0;
}
