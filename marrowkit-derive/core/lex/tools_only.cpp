// Members of the token layer that only the lexer, tools and tests call: this
// layer is not part of the crate's build, which so compiles none of them.
#include "base/optional.h"

#include "token/span.h"
#include "token/token.h"

namespace marrowkit {

SpanId SpanTable::add_source(SourceRange range) {
  SpanEntry e;
  e.origin = SpanOrigin::Source;
  e.range = range;
  entries_.push_back(e);
  return SpanId{static_cast<uint32_t>(entries_.size() - 1)};
}

Optional<SourceRange> SpanTable::location(SpanId id) const {
  const SourceRange& range = entry(id).range;
  if (!range.is_located()) return nullopt;
  return range;
}

SpanId SpanTable::resolution(SpanId id) const {
  // Each step moves to a strictly earlier id, so this ends.
  if (id.value >= entries_.size()) return SpanId::call_site();
  for (;;) {
    const SpanEntry& e = entries_[id.value];
    if (e.origin == SpanOrigin::ResolvedAt) {
      id = e.b;
    } else if (e.origin == SpanOrigin::Join) {
      bool joined =
          can_join_ && entries_[e.a.value].range.is_located() && entries_[e.b.value].range.is_located();
      id = joined ? e.a : e.fallback;
    } else {
      return id;
    }
  }
}

void TokenStream::close_group(size_t marker, SpanId span, SpanId close) {
  if (marker >= tokens_.size() || tokens_[marker].kind != TokenKind::Group) return;
  tokens_[marker].span = span;
  tokens_[marker].close = close;
  close_group(marker);
}

void TokenStream::push_lifetime(Str name_without_apostrophe, SpanId span) {
  push_punct('\'', Spacing::Joint, span);
  push_ident(name_without_apostrophe, span);
}

}  // namespace marrowkit
