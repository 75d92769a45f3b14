/*
 * Lexes Rust source for tests and turns tokens and spans back into short strings that a test can
 * compare. Lexing goes through one helper that reports an error as a test failure and returns an
 * empty stream. Lookups by token text yield a span, which can then be printed as a place. The
 * invisible-group variant lexes as usual first, then rebuilds the stream in a single walk.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include "lex/lexer.h"

namespace marrowkit::testing {

namespace {

TokenStream lex_or_fail(std::string_view source, Context& cx) {
  auto result = lex::lex(source, cx);
  if (!result) {
    ADD_FAILURE() << "lex error at " << result.error().at.line << ":" << result.error().at.column << ": "
                  << result.error().message << "\n  in: " << source;
    return {};
  }
  return std::move(result).value();
}

}  // namespace

TokenStream Lexed::lex_more(std::string_view more) {
  // The text goes to the heap before lexing, and growth of the vector moves the pointers alone, so
  // tokens from earlier calls keep valid text.
  more_sources.push_back(std::make_unique<std::string>(more));
  return lex_or_fail(*more_sources.back(), *cx);
}

Lexed lex_source(std::string_view source, bool can_join) {
  Lexed lexed;
  lexed.source = std::make_unique<std::string>(source);
  lexed.cx = std::make_unique<Context>(1, can_join);
  lexed.tokens = lex_or_fail(*lexed.source, *lexed.cx);
  return lexed;
}

Lexed lex_with_invisible_groups(std::string_view source, bool can_join) {
  Lexed lexed = lex_source(source, can_join);
  TokenStream out;
  out.reserve(lexed.tokens.entry_count());
  // The groups open in `out`, with where their trees end in the lexed
  // stream: a loop, so that deep nesting needs no stack.
  struct Open {
    const Token* end;
    // What open_group returned for this group; close_group needs it back.
    size_t marker;
  };
  std::vector<Open> open;
  const Token* t = lexed.slice().begin_ptr();
  const Token* const end = lexed.slice().end_ptr();
  while (t < end || !open.empty()) {
    const Token* const level_end = open.empty() ? end : open.back().end;
    // With no group open, t is below end here, so reaching level_end means that open.back()
    // exists. Groups ending at the same place close one per round, innermost first.
    if (t == level_end) {
      out.close_group(open.back().marker);
      open.pop_back();
      continue;
    }
    const Token* group = t->is_group() ? t : nullptr;
    Delimiter delimiter = t->delimiter;
    // The bound keeps the look-ahead inside the current group: in { $ } (T) the $ is last in its
    // braces, so it stays a plain token.
    if (t->is_punct('$') && t + 1 < level_end && (t + 1)->is_group(Delimiter::Parenthesis)) {
      group = t + 1;
      delimiter = Delimiter::None;
    }
    if (group == nullptr) {
      out.push(*t++);
      continue;
    }
    open.push_back(
        {TokenSlice::next_tree(group), out.open_group(delimiter, group->span, group->open, group->close)});
    // This steps over the $ too. For an empty group it is already the group's end, so the next
    // round closes it.
    t = group + 1;
  }
  // Replaced only now, since the walk reads the old entries through raw pointers.
  lexed.tokens = std::move(out);
  return lexed;
}

std::string text_of(TokenSlice tokens, bool mark_invisible) { return to_text(tokens, mark_invisible); }
std::string text_of(const TokenStream& tokens, bool mark_invisible) {
  return to_text(tokens, mark_invisible);
}

std::string normalized(std::string_view source) {
  Context cx;
  std::string owned(source);
  return to_text(lex_or_fail(owned, cx));
}

std::string where(const Context& cx, SpanId span) {
  if (auto range = cx.spans.location(span)) {
    return std::to_string(range->begin.line) + ":" + std::to_string(range->begin.column) + "-" +
           std::to_string(range->end.line) + ":" + std::to_string(range->end.column);
  }
  // Without a location, tell which opaque span the location is taken from.
  for (uint32_t steps = 0; steps < cx.spans.size(); ++steps) {
    const SpanEntry& e = cx.spans.entry(span);
    // Earlier steps may have rewritten span, so the number is that of the span at the end of the
    // chain.
    if (e.origin == SpanOrigin::Given) return "given #" + std::to_string(span.value);
    if (e.origin == SpanOrigin::ResolvedAt) {
      span = e.a;
    } else if (e.origin == SpanOrigin::Join) {
      span = e.fallback;
    } else {
      break;
    }
  }
  return "call site";
}

SpanId span_of(const TokenStream& tokens, std::string_view token_text, size_t n) {
  size_t seen = 0;
  for (const Token& t : tokens.entries()) {
    std::string_view text = t.is_group() ? open_delimiter_text(t.delimiter) : t.text;
    // seen++ runs only on a text match, so n counts matches, not entries.
    if (text == token_text && seen++ == n) return t.span;
  }
  ADD_FAILURE() << "no token `" << token_text << "` number " << n << " in: " << to_text(tokens);
  return SpanId::call_site();
}

std::string place_of(const Context& cx, const syntax::Error& error) {
  const auto start = cx.spans.location(error.start);
  const auto end = cx.spans.location(error.end);
  if (!start || !end) return "no location";
  return std::to_string(start->begin.line) + ":" + std::to_string(start->begin.column) + "-" +
         std::to_string(end->end.line) + ":" + std::to_string(end->end.column);
}

SpanId span_of(const Lexed& lexed, std::string_view token_text, size_t n) {
  return span_of(lexed.tokens, token_text, n);
}

std::string where(const Lexed& lexed, std::string_view token_text, size_t n) {
  return where(*lexed.cx, span_of(lexed, token_text, n));
}

}  // namespace marrowkit::testing
