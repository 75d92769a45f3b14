#pragma once

#include <cstddef>
#include <cstdint>
#include "base/array.h"
#include "base/result.h"
#include "base/str.h"
#include "base/vec.h"

#include "bridge/text_runs.h"
#include "token/context.h"
#include "token/token.h"

// The byte format between the Rust shim and the core, little-endian.
//
// Input:  u32 flags, u32 span_count, then token records until the end.
// Output: u32 op_count, span operations (the i-th makes span id
//         span_count + i), then token records until the end.
// Records (the tags and flags are those of bridge/wire.def):
//   0 ident:   u32 span, u32 len, text (`r#name` for raw identifiers)
//   1 punct:   u32 span, u8 char, u8 spacing (0 alone, 1 joint)
//   2 literal: u32 span, u32 len, text
//   3 group:   u8 delimiter (0 paren, 1 brace, 2 bracket, 3 none), u32 span,
//              [input only: u32 open span, u32 close span,] u32 extent
//              (the number of records inside the group, at all depths).
//   4 text:    u32 len, text (output only): call-site trees in text form,
//              which the shim has the compiler lex in one go.
// Span operations:
//   0 resolved_at: u32 location, u32 resolution
//   1 join:        u32 first, u32 last, u32 fallback
namespace marrowkit::bridge {

enum class WireFlag : uint8_t {
#define MK_WIRE_FLAG(name, bit) name = bit,
#include "bridge/wire.def"
};
inline constexpr uint32_t FLAG_GENERIC_MEMBER_ACCESS =
    1u << static_cast<unsigned>(WireFlag::GenericMemberAccess);
inline constexpr uint32_t FLAG_CAN_JOIN = 1u << static_cast<unsigned>(WireFlag::CanJoin);

enum class RecordTag : uint8_t {
#define MK_WIRE_RECORD(name, tag) name = tag,
#include "bridge/wire.def"
};
enum class SpanOpTag : uint8_t {
#define MK_WIRE_SPAN_OP(name, tag) name = tag,
#include "bridge/wire.def"
};

// One derive call's input: the call's context and its tokens, whose text
// views point into the input bytes (which must outlive them).
struct Input {
  Context cx;
  TokenStream tokens;
};

// Where and why a buffer could not be used: a static message and the byte
// (or, for output, the token) at which it was found.
struct CodecError {
  const char* why = nullptr;
  size_t offset = 0;
};
using CodecStatus = Status<CodecError>;

// Decodes the shim's input buffer into `out`. A malformed buffer (truncated,
// unknown record, span id beyond the table, group running past its parent,
// text that no token may have) is reported, never read past its end.
CodecStatus decode_input(Span<const uint8_t> bytes, Input& out);

// Appends the output buffer for `tokens` to `out`: the spans that the call
// made beyond the given ones as operations, then the token records, with
// runs of call-site trees that lex back to themselves as text (those of at
// least `min_text_weight`, see text_runs.h). Tokens that the shim could not
// rebuild (punctuation outside the fixed set, a group running past the end)
// are reported instead.
CodecStatus encode_output(TokenSlice tokens, const SpanTable& spans, Vec<uint8_t>& out,
                          uint32_t min_text_weight = MIN_TEXT_RUN_WEIGHT);

// A complete output buffer holding only
// `:: core :: compile_error ! { "internal error in marrowkit: <what>" }` at
// the call site. Built without allocating, so that it serves when nothing
// else can; `what` is shortened and non-printable bytes become `?`.
struct InternalError {
  Array<uint8_t, 640> bytes{};
  size_t size = 0;

  Span<const uint8_t> view() const { return {bytes.data(), size}; }
};
InternalError internal_error(Str what) noexcept;

}  // namespace marrowkit::bridge
