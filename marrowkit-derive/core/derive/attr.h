#pragma once

#include <cstdint>
#include "base/compiler.h"
#include "base/optional.h"
#include "base/utility.h"
#include "base/vec.h"

#include "base/sorted_set.h"
#include "syntax/nodes.h"
#include "syntax/parse_stream.h"
#include "token/context.h"

namespace marrowkit::derive {

// The nine formatting traits, in the order records sort by.
enum class Trait : uint8_t { Debug, Display, Octal, LowerHex, UpperHex, Pointer, Binary, LowerExp, UpperExp };

// `::core::fmt::<Trait>` with call-site spans.
void append_trait(TokenStream& out, Trait trait);
TokenStream trait_tokens(Trait trait);

// The formatting traits a display record applies to fields: pairs of a
// field's position and a trait, visited in that order.
using FieldTraits = SortedSet<Pair<uint32_t, Trait>>;

// A mark is present where its attribute is: plain data, without an Optional
// whose members each unit would compile for it.
struct AttrMark {
  const syntax::Attribute* attribute = nullptr;
  SpanId span;

  MARROWKIT_ALWAYS_INLINE explicit operator bool() const { return attribute != nullptr; }
};

// A local that a display body binds, and the value bound to it. It moves
// by its bytes as the list grows: neither part points into the pair.
struct Binding {
  using MovesByBytes = void;
  Binding() = default;
  Binding(Token local, TokenStream value) : local(local), value(marrowkit::move(value)) {}
  Token local;
  TokenStream value;
};

// The record behind one `#[error("format", args...)]`. Its special members
// are defined beside its rendering (attr_display.cpp), so that the
// destruction of the containers inside is instantiated in one translation
// unit of the core only. It is made in place and never assigned or moved
// there; a variant takes the enum's record through `copy_written`, which is
// all the enum's record holds. Only the Results that tests make move one:
// its move is in derive/values.h.
struct Display {
  Display();
  Display(const Display&) = delete;
  inline Display(Display&&) noexcept;
  Display& operator=(const Display&) = delete;
  Display& operator=(Display&&) = delete;
  ~Display();

  // Into this record, which is empty, what `other` holds as written: its
  // format string and arguments, without the bindings and traits that the
  // format rewrite adds.
  void copy_written(const Display& other);

  const syntax::Attribute* attribute = nullptr;
  Token format;           // a string literal token (text as written, with its span)
  SpanId written_span;    // the literal's span as written, kept when the rewrite respans it
  TokenStream arguments;  // after the format string, leading comma included, or empty
  bool uses_write_macro = false;
  bool uses_display_adapter = false;
  bool displays_self = false;
  FieldTraits field_traits;
  Vec<Binding> bindings;
};

// Present, as a mark is, where its attribute is.
struct Fmt {
  TokenSlice path;  // the expression path as written
  const syntax::Attribute* attribute = nullptr;

  MARROWKIT_ALWAYS_INLINE explicit operator bool() const { return attribute != nullptr; }
};

// The helper attributes written on one node; each is absent unless written.
struct Attrs {
  Optional<Display> display;
  AttrMark source;
  const syntax::Attribute* backtrace = nullptr;
  AttrMark from;
  AttrMark transparent;
  Fmt fmt;
};

// Collects the helper attributes of one node's attribute list, into empty
// `attrs` (derive/values.h has the form that returns them).
syntax::Status collect_attrs(const Vec<syntax::Attribute>& attributes, Context& cx, Attrs& attrs);
// Parses one `#[error(...)]` into `attrs`; a second format string,
// `transparent` or `fmt` on the same node is an error.
syntax::Status parse_error_attribute(Attrs& attrs, const syntax::Attribute& attribute, Context& cx);

// The words inside `#[error(...)]` besides a format string.
namespace kw {
extern const syntax::CustomKeyword transparent;
extern const syntax::CustomKeyword fmt;
}  // namespace kw

// Rewrites the field shorthands `.name`, `.0` and `.0.1` of format arguments
// into the locals that the display body binds, into empty `out`; consumes
// all of `input` (derive/values.h has the form that returns them).
syntax::Status parse_token_expr(syntax::ParseStream& input, bool at_expr_start, Context& cx,
                                TokenStream& out);
// Whether the last two trees of `output` are the path separator `::`.
bool follows_path_sep(TokenSlice output);
// Whether the last tree of `output` is a joint `-`, so that a `>` next completes `->`.
bool follows_hyphen(TokenSlice output);

// Renders a rewritten Display record as the statements of a `fmt` body
// (derive/values.h has the form that returns them).
void append_display(TokenStream& out, const Display& display);
// `use ::marrowkit::__private21::AsDisplay as _;` when `needed`.
void append_use_as_display(TokenStream& out, bool needed);

}  // namespace marrowkit::derive
