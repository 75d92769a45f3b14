#pragma once

#include <string>

#include "token/span.h"
#include "token/token.h"

namespace marrowkit::expand_tool {

// Where `span` points in the input: "line:col" (column from 1), or
// "call site" for a span with no place of its own.
std::string place_of(SpanId span, const SpanTable& spans);

// A two-column table of `tokens`: each row is a run of consecutive tokens
// whose spans point to the same place, long runs wrapped.
std::string spans_table(TokenSlice tokens, const SpanTable& spans);

}  // namespace marrowkit::expand_tool
