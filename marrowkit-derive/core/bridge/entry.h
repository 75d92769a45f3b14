#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// The one call the Rust shim makes per derive: decodes `input` (the codec's
// input format), expands it, and hands the output buffer to `write` exactly
// once. Never throws or fails: a malformed input or any internal failure
// yields an output that holds one internal-error compile error.
void marrowkit_expand(const uint8_t* input, size_t len, void* sink,
                      void (*write)(void* sink, const uint8_t* bytes, size_t len)) noexcept;
}
