#include "derive/attr.h"
#include "quote/quote.h"

namespace marrowkit::derive {

Display::Display() = default;
Display::Display(const Display&) = default;
Display::Display(Display&&) noexcept = default;
Display& Display::operator=(const Display&) = default;
Display& Display::operator=(Display&&) noexcept = default;
Display::~Display() = default;

namespace {
namespace attr_render {

std::string_view trait_name(Trait trait) {
  switch (trait) {
    case Trait::Debug:
      return "Debug";
    case Trait::Display:
      return "Display";
    case Trait::Octal:
      return "Octal";
    case Trait::LowerHex:
      return "LowerHex";
    case Trait::UpperHex:
      return "UpperHex";
    case Trait::Pointer:
      return "Pointer";
    case Trait::Binary:
      return "Binary";
    case Trait::LowerExp:
      return "LowerExp";
    case Trait::UpperExp:
      return "UpperExp";
  }
  return "Display";
}

TokenStream write_expression(const Display& display) {
  TokenStream write;
  const quote::Builder q(write);
  if (display.uses_write_macro) {
    q.emit("::core::write!(__formatter, #format #arguments)",
           {quote::arg("format", display.format), quote::arg("arguments", display.arguments)});
  } else {
    q.emit("__formatter.write_str(#format)", {quote::arg("format", display.format)});
  }
  return write;
}

}  // namespace attr_render
}  // namespace

void append_trait(TokenStream& out, Trait trait) {
  const Token name = Token::ident(attr_render::trait_name(trait), SpanId::call_site());
  quote::Builder(out).emit("::core::fmt::#name", {quote::arg("name", name)});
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
    // `self` at the format string.
    q.spanned(display.format.span).emit("#[warn(unconditional_recursion)] fn _fmt() { _fmt() }");
  }
  TokenStream write = attr_render::write_expression(display);
  if (display.bindings.empty()) {
    out.append(write);
    return;
  }
  std::vector<TokenStream> values;
  std::vector<TokenStream> names;
  values.reserve(display.bindings.size());
  names.reserve(display.bindings.size());
  for (const auto& [name, value] : display.bindings) {
    values.push_back(value);
    names.emplace_back().push(name);
  }
  q.emit("match (#(#values,)*) { (#(#names,)*) => #write }",
         {quote::list("values", values), quote::list("names", names), quote::arg("write", write)});
}

TokenStream display_tokens(const Display& display) {
  TokenStream out;
  append_display(out, display);
  return out;
}

void append_use_as_display(TokenStream& out, bool needed) {
  if (needed) quote::Builder(out).emit("use ::marrowkit::__private21::AsDisplay as _;");
}

std::optional<TokenStream> use_as_display(bool needed) {
  if (!needed) return std::nullopt;
  TokenStream out;
  append_use_as_display(out, true);
  return out;
}

}  // namespace marrowkit::derive
