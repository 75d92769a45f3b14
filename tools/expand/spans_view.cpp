/*
 * Renders tokens as a table that pairs each run of them with the source place their spans share.
 * Pieces from flatten() are grouped into rows first, and the rows are padded into text afterwards.
 */
#include "spans_view.h"

#include <vector>

#include "pieces.h"

namespace marrowkit::expand_tool {

namespace {

constexpr size_t PLACE_WIDTH = 11;
constexpr size_t TOKENS_WIDTH = 72;

struct Row {
  std::string place;
  std::string tokens;
};

}  // namespace

std::string place_of(SpanId span, const SpanTable& spans) {
  const auto at = spans.location(span);
  if (!at) return "call site";
  return std::to_string(at->begin.line) + ":" + std::to_string(at->begin.column + 1);
}

std::string spans_table(TokenSlice tokens, const SpanTable& spans) {
  std::vector<Row> rows;
  Spacer spacer;
  for (const Piece& piece : flatten(tokens)) {
    std::string place = place_of(piece.span, spans);
    const bool same_place = !rows.empty() && rows.back().place == place;
    // With 70 characters in the row, a space and a two-character piece make 73, over 72, so a new
    // row starts.
    const bool space = same_place && spacer.space_before(piece);
    // A long run wraps where a space would go, never inside `::` or `&mut`.
    if (!same_place || (space && rows.back().tokens.size() + 1 + piece.text.size() > TOKENS_WIDTH)) {
      rows.push_back(Row{std::move(place), std::string()});
      spacer.reset();
    } else if (space) {
      rows.back().tokens += ' ';
    }
    rows.back().tokens += piece.text;
    spacer.push(piece);
  }
  std::string out = "place      tokens\n";
  std::string previous;
  for (const Row& row : rows) {
    // The rows a long run wraps into leave the place empty.
    std::string place = row.place == previous ? std::string() : row.place;
    previous = row.place;
    out += place;
    // "call site" gets two spaces to reach 11; a place of 11 or more still gets one.
    out.append(PLACE_WIDTH > place.size() ? PLACE_WIDTH - place.size() : 1, ' ');
    out += row.tokens;
    out += '\n';
  }
  return out;
}

}  // namespace marrowkit::expand_tool
