#pragma once

#include <cstdint>
#include "base/optional.h"
#include "base/vec.h"

namespace marrowkit {

// A span as a small id into the SpanTable of one call; id 0 is the call site.
struct SpanId {
  uint32_t value = 0;

  static constexpr SpanId call_site() { return SpanId{0}; }
  constexpr bool is_call_site() const { return value == 0; }
  friend constexpr bool operator==(SpanId, SpanId) = default;
};

// A place in source text: 1-based line, 0-based column counted in characters.
struct SourcePoint {
  uint32_t line = 0;
  uint32_t column = 0;
  friend constexpr bool operator==(SourcePoint, SourcePoint) = default;
};

struct SourceRange {
  SourcePoint begin;
  SourcePoint end;
  // Line numbers start at 1, so a range on line 0 is the mark of a span
  // without a location (the call site, opaque spans, and operations over them).
  constexpr bool is_located() const { return begin.line != 0; }
  friend constexpr bool operator==(SourceRange, SourceRange) = default;
};

// How a span came to be. Spans handed over by the compiler are opaque; spans
// made by the lexer know their source range; the core can only ask for new
// spans as operations over existing ones, which the shim carries out.
enum class SpanOrigin : uint8_t {
  CallSite,    // id 0
  Given,       // from the compiler, opaque to the core
  Source,      // from the lexer, with a source range
  ResolvedAt,  // location of `a`, name resolution of `b`
  Join,        // `a` joined with `b`, or `fallback` where they cannot be joined
};

struct SpanEntry {
  SpanOrigin origin = SpanOrigin::CallSite;
  SpanId a;
  SpanId b;
  SpanId fallback;
  SourceRange range;  // Source only
};

// The spans of one call: the given ones first, then the ones the core made.
// Operations on unknown ids are treated as the call site.
class SpanTable {
 public:
  // `given_count` spans are already known to the caller, ids 0..given_count-1,
  // where id 0 is the call site.
  explicit SpanTable(uint32_t given_count = 1, bool can_join = true);
  // As a new table: in place, so that a decoder refilling its table compiles
  // no move of one.
  void reset(uint32_t given_count, bool can_join);

  uint32_t given_count() const { return given_count_; }
  uint32_t size() const { return static_cast<uint32_t>(entries_.size()); }
  const SpanEntry& entry(SpanId id) const;
  // Whether join operations produce a real join (as on nightly, or for source
  // spans) rather than their fallback.
  bool can_join() const { return can_join_; }

  // Defined beside the lexer, for it, tools and tests only.
  SpanId add_source(SourceRange range);
  SpanId resolved_at(SpanId location, SpanId resolution);
  // `location`'s place with the call site's name resolution, hygiene and
  // edition: the span of every token that names something the derive made or
  // imports. A span that resolves at the call site already is its own answer.
  SpanId at_call_site(SpanId location);
  SpanId join(SpanId first, SpanId last, SpanId fallback);

  // Where a span points, for tests and tools (and defined beside the lexer): a
  // source range, or nothing for the call site and opaque spans.
  Optional<SourceRange> location(SpanId id) const;
  // The span whose name resolution `id` has (follows resolved-at operations).
  SpanId resolution(SpanId id) const;

 private:
  Vec<SpanEntry> entries_;
  uint32_t given_count_;
  bool can_join_;
};

}  // namespace marrowkit
