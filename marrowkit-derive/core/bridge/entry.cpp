/*
 * Carries one derive call from raw input bytes to output bytes. The exported function checks its
 * pointers, packs them into one context and runs the expansion under the defect guard, which takes
 * a plain function and a `void*`. Decoding, deriving and encoding follow in that order, and
 * whichever of them stops the call, a non-null `write` still gets one complete buffer.
 */
#include "bridge/entry.h"
#include "base/defect.h"

#include "base/vec.h"

#include "bridge/codec.h"
#include "derive/entry.h"

namespace marrowkit::bridge {
namespace {

using WriteOutput = void (*)(void* sink, const uint8_t* bytes, size_t len);

void write_internal_error(Str what, void* sink, WriteOutput write) noexcept {
  const InternalError error = internal_error(what);
  write(sink, error.bytes.data(), error.size);
}

// One derive's input and where its output goes.
struct Expansion {
  Span<const uint8_t> input;
  void* sink;
  WriteOutput write;
};

void expand(void* context) {
  const Expansion& expansion = *static_cast<const Expansion*>(context);
  Input decoded;
  if (const CodecStatus status = decode_input(expansion.input, decoded); !status.ok()) {
    write_internal_error(status.error().why, expansion.sink, expansion.write);
    return;
  }
  const TokenStream output = derive::derive_error(decoded.tokens.slice(), decoded.cx);
  Vec<uint8_t> encoded;
  // Takes the span table that the derive has just worked with, since spans made during the call
  // are encoded from it. The buffer reaches `write` only once it is whole, so a failure here
  // leaves no partial output behind.
  if (const CodecStatus status = encode_output(output.slice(), decoded.cx.spans, encoded); !status.ok()) {
    write_internal_error(status.error().why, expansion.sink, expansion.write);
    return;
  }
  expansion.write(expansion.sink, encoded.data(), encoded.size());
}

}  // namespace
}  // namespace marrowkit::bridge

extern "C" void marrowkit_expand(const uint8_t* input, size_t len, void* sink,
                                 void (*write)(void* sink, const uint8_t* bytes, size_t len)) noexcept {
  using namespace marrowkit;
  if (write == nullptr) return;
  // Null with a zero length passes on as an empty span, for the decoder to judge.
  if (input == nullptr && len != 0) {
    bridge::write_internal_error("the derive was given no input", sink, write);
    return;
  }
  bridge::Expansion expansion{Span<const uint8_t>(input, len), sink, write};
  // A defect ends the expansion before its output is written.
  if (String failure; !catch_defects(&bridge::expand, &expansion, failure)) {
    bridge::write_internal_error(failure, sink, write);
  }
}
