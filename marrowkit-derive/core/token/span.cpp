/*
 * Keeps the spans of one call in a vector that a SpanId indexes. resolved_at and join append an
 * entry and return its index, with its range already copied from earlier entries. reset discards
 * all entries, so ids from before it must not be used afterwards.
 */
#include "token/span.h"

namespace marrowkit {

SpanTable::SpanTable(uint32_t given_count, bool can_join) { reset(given_count, can_join); }

void SpanTable::reset(uint32_t given_count, bool can_join) {
  // Entry 0 must exist, because unknown ids fall back to it.
  given_count_ = given_count == 0 ? 1 : given_count;
  can_join_ = can_join;
  entries_.clear();
  entries_.resize(given_count_);
  for (uint32_t i = 1; i < given_count_; ++i) entries_[i].origin = SpanOrigin::Given;
}

const SpanEntry& SpanTable::entry(SpanId id) const {
  return id.value < entries_.size() ? entries_[id.value] : entries_[0];
}

// Locations of operations are worked out when they are added: every entry
// refers only to earlier ones, so a query never walks a chain.
SpanId SpanTable::resolved_at(SpanId location, SpanId resolution) {
  SpanEntry e;
  e.origin = SpanOrigin::ResolvedAt;
  e.a = location.value < entries_.size() ? location : SpanId::call_site();
  e.b = resolution.value < entries_.size() ? resolution : SpanId::call_site();
  e.range = entries_[e.a.value].range;
  entries_.push_back(e);
  return SpanId{static_cast<uint32_t>(entries_.size() - 1)};
}

SpanId SpanTable::at_call_site(SpanId location) {
  const SpanEntry& e = entry(location);
  // Returning the same id avoids a needless entry. `e` refers into the vector, so it must be read
  // before resolved_at appends.
  if (location.is_call_site() || (e.origin == SpanOrigin::ResolvedAt && e.b.is_call_site())) return location;
  return resolved_at(location, SpanId::call_site());
}

SpanId SpanTable::join(SpanId first, SpanId last, SpanId fallback) {
  SpanEntry e;
  e.origin = SpanOrigin::Join;
  e.a = first.value < entries_.size() ? first : SpanId::call_site();
  e.b = last.value < entries_.size() ? last : SpanId::call_site();
  e.fallback = fallback.value < entries_.size() ? fallback : SpanId::call_site();
  const SourceRange& from = entries_[e.a.value].range;
  const SourceRange& to = entries_[e.b.value].range;
  if (can_join_ && from.is_located() && to.is_located()) {
    // The order of the arguments matters: 1:4 to 1:7 joined with 1:10 to 1:12 gives 1:4 to 1:12.
    e.range = SourceRange{from.begin, to.end};
  } else {
    e.range = entries_[e.fallback.value].range;
  }
  entries_.push_back(e);
  return SpanId{static_cast<uint32_t>(entries_.size() - 1)};
}

}  // namespace marrowkit
