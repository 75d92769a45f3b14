#include "derive/attr.h"
#include "quote/quote.h"

namespace marrowkit::derive {

Display::Display() = default;
Display::~Display() = default;

void Display::copy_written(const Display& other) {
  attribute = other.attribute;
  format = other.format;
  written_span = other.written_span;
  arguments.append(other.arguments);
  uses_write_macro = other.uses_write_macro;
  uses_display_adapter = other.uses_display_adapter;
  displays_self = other.displays_self;
}

namespace {
namespace attr_render {

// By trait, in the enum's order: a table costs less code than a switch.
constexpr Str TRAIT_NAMES[] = {"Debug",   "Display", "Octal",    "LowerHex", "UpperHex",
                               "Pointer", "Binary",  "LowerExp", "UpperExp"};
static_assert(sizeof(TRAIT_NAMES) / sizeof(TRAIT_NAMES[0]) == static_cast<size_t>(Trait::UpperExp) + 1);

void append_write_expression(TokenStream& out, const Display& display) {
  const quote::Builder q(out);
  if (display.uses_write_macro) {
    q.emit("::core::write ! ( __formatter , #format #arguments )", display.format, display.arguments);
  } else {
    q.emit("__formatter . write_str ( #format )", display.format);
  }
}

}  // namespace attr_render
}  // namespace

// Pushed directly rather than through a template: the inferred bounds ask for
// a trait per generic field, and a template walk costs more than six pushes.
void append_trait(TokenStream& out, Trait trait) {
  const SpanId span = SpanId::call_site();
  out.push_puncts("::", span);
  out.push_ident("core", span);
  out.push_puncts("::", span);
  out.push_ident("fmt", span);
  out.push_puncts("::", span);
  out.push_ident(attr_render::TRAIT_NAMES[static_cast<size_t>(trait)], span);
}

TokenStream trait_tokens(Trait trait) {
  TokenStream out;
  append_trait(out, trait);
  return out;
}

void append_display(TokenStream& out, const Display& display) {
  const quote::Builder q(out);
  if (display.displays_self) {
    // The compiler then reports the recursion of a display that formats
    // `self` at the format string. The item keeps the user's resolution: a
    // lint is silent in code that resolves inside another crate's macro, and
    // the function names only itself.
    q.spanned(display.written_span).emit("# [ warn ( unconditional_recursion ) ] fn _fmt ( ) { _fmt ( ) }");
  }
  if (display.bindings.empty()) {
    attr_render::append_write_expression(out, display);
    return;
  }
  // `v0 , v1 ,` and `n0 , n1 ,`, the tuples of bound values and of their names.
  TokenStream values;
  TokenStream names;
  values.reserve(8 * display.bindings.size());
  names.reserve(2 * display.bindings.size());
  for (const auto& [name, value] : display.bindings) {
    values.append(value);
    values.push_punct(',', Spacing::Alone, SpanId::call_site());
    names.push(name);
    names.push_punct(',', Spacing::Alone, SpanId::call_site());
  }
  TokenStream write;
  write.reserve(16 + display.arguments.entry_count());
  attr_render::append_write_expression(write, display);
  q.emit("match ( #values ) { ( #names ) => #write }", values, names, write);
}

void append_use_as_display(TokenStream& out, bool needed) {
  if (needed) quote::Builder(out).emit("use ::marrowkit::__private21::AsDisplay as _ ;");
}

}  // namespace marrowkit::derive
