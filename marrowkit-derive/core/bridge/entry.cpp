#include "bridge/entry.h"
#include "base/defect.h"

// std::exception comes complete with <new>, as the base of std::bad_alloc;
// <exception> itself would cost this file's unit a quarter of its build.
#include <new>
#include "base/vec.h"

#include "bridge/codec.h"
#include "derive/entry.h"

namespace marrowkit::bridge {
namespace {

void write_internal_error(Str what, void* sink, void (*write)(void*, const uint8_t*, size_t)) noexcept {
  const InternalError error = internal_error(what);
  write(sink, error.bytes.data(), error.size);
}

}  // namespace
}  // namespace marrowkit::bridge

extern "C" void marrowkit_expand(const uint8_t* input, size_t len, void* sink,
                                 void (*write)(void* sink, const uint8_t* bytes, size_t len)) noexcept {
  using namespace marrowkit;
  if (write == nullptr) return;
  if (input == nullptr && len != 0) {
    bridge::write_internal_error("the derive was given no input", sink, write);
    return;
  }
  try {
    bridge::Input decoded;
    const Span<const uint8_t> bytes(input, len);
    if (const bridge::CodecStatus status = bridge::decode_input(bytes, decoded); !status.ok()) {
      bridge::write_internal_error(status.error().why, sink, write);
      return;
    }
    const TokenStream output = derive::derive_error(decoded.tokens.slice(), decoded.cx);
    Vec<uint8_t> encoded;
    if (const bridge::CodecStatus status = bridge::encode_output(output.slice(), decoded.cx.spans, encoded);
        !status.ok()) {
      bridge::write_internal_error(status.error().why, sink, write);
      return;
    }
    write(sink, encoded.data(), encoded.size());
  } catch (const Defect& defect) {
    bridge::write_internal_error(defect.what, sink, write);
  } catch (const std::exception& e) {
    bridge::write_internal_error(e.what(), sink, write);
  } catch (...) {
    bridge::write_internal_error("an unknown exception", sink, write);
  }
}
