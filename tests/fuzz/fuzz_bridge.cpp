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
#include "shim_output.h"

namespace marrowkit::fuzz {
namespace {

struct Sink {
  Vec<uint8_t> bytes;
  int writes = 0;
};

void collect(void* sink, const uint8_t* bytes, size_t len) {
  auto* s = static_cast<Sink*>(sink);
  ++s->writes;
  if (len != 0) s->bytes = Vec<uint8_t>(bytes, bytes + len);
}

// The given span count the input's header claims, when it has one.
uint32_t given_spans(Span<const uint8_t> input) {
  if (input.size() < 8) return 1;
  const uint32_t count = static_cast<uint32_t>(input[4]) | static_cast<uint32_t>(input[5]) << 8 |
                         static_cast<uint32_t>(input[6]) << 16 | static_cast<uint32_t>(input[7]) << 24;
  return count == 0 ? 1 : count;
}

}  // namespace
}  // namespace marrowkit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace marrowkit;
  fuzz::Sink sink;
  marrowkit_expand(data, size, &sink, fuzz::collect);
  fuzz::require(sink.writes == 1, "the entry did not write exactly one output");
  const Span<const uint8_t> input(data, size);
  const uint32_t given = fuzz::given_spans(input);
  const testing::ShimOutput out = testing::read_shim_output(sink.bytes, given);
  if (out.error != nullptr) fuzz::fail(out.error);
  const auto span_count =
      static_cast<uint32_t>(std::min<uint64_t>(uint64_t{given} + out.ops.size(), UINT32_MAX));
  fuzz::check_shape(out.tokens.slice(), span_count, false);
  return 0;
}
