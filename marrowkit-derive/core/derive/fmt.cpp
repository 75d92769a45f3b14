#include "derive/fmt.h"

#include <cstdint>
#include "base/optional.h"
#include "base/string.h"
#include "base/utility.h"

#include "derive/messages.h"
#include "quote/quote.h"
#include "syntax/literal.h"
#include "token/ident_chars.h"

namespace marrowkit::derive {
namespace fmt_detail {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The formatting trait a placeholder asks for, by the last character of its spec.
Trait trait_of_spec(Str spec) {
  if (spec.empty()) return Trait::Display;
  switch (spec.back()) {
    case '?':
      return Trait::Debug;
    case 'o':
      return Trait::Octal;
    case 'x':
      return Trait::LowerHex;
    case 'X':
      return Trait::UpperHex;
    case 'p':
      return Trait::Pointer;
    case 'b':
      return Trait::Binary;
    case 'e':
      return Trait::LowerExp;
    case 'E':
      return Trait::UpperExp;
    default:
      return Trait::Display;
  }
}

// Digits as an unsigned 32-bit value, leading zeros allowed; nothing when too large.
Optional<uint32_t> parse_u32(Str digits) {
  uint64_t value = 0;
  for (char c : digits) {
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > UINT32_MAX) return nullopt;
  }
  return static_cast<uint32_t>(value);
}

// A field's member and where it stands in the field list, ordered by member
// (tuple indices first, then names without their raw prefix) so that equal
// members meet.
struct MemberPosition {
  MemberUnraw member;
  uint32_t position = 0;
};

bool operator<(const MemberPosition& a, const MemberPosition& b) {
  if (a.member.is_named() != b.member.is_named()) return b.member.is_named();
  if (!a.member.is_named()) return a.member.index() < b.member.index();
  return a.member.ident().unraw() < b.member.ident().unraw();
}

}  // namespace fmt_detail

syntax::Status expand_shorthand(Display& display, const Vec<Field>& fields, ContainerKind kind, Context& cx) {
  using namespace fmt_detail;

  FmtArguments explicit_args;
  if (!display.arguments.empty()) {
    auto parsed =
        syntax::parse_all<FmtArguments>(display.arguments.slice(), SpanId::call_site(),
                                        [](syntax::ParseStream& input) -> syntax::Result<FmtArguments> {
                                          return explicit_named_args(input);
                                        });
    if (parsed) explicit_args = marrowkit::move(parsed).value();
  }

  bool all_named = true;
  for (const Field& field : fields) {
    if (!field.member.is_named()) all_named = false;
  }
  // The first of two fields with one member keeps it. Built at the first
  // placeholder that names a member: most literals have few or none.
  Optional<SortedSet<MemberPosition>> member_positions;

  const SpanId literal_span = display.format.span;
  // The locals the rewrite names, and the literal that captures them, point
  // at the literal but resolve at the call site, where the body binds them.
  Optional<SpanId> at_literal;
  const auto derived_at_literal = [&] {
    if (!at_literal) at_literal = cx.spans.at_call_site(literal_span);
    return *at_literal;
  };
  // Without escapes the value is a view of the literal itself.
  Optional<String> unescaped;
  Optional<Str> value = syntax::verbatim_string_literal_value(display.format.text);
  if (!value) {
    unescaped = syntax::string_literal_value(display.format.text);
    if (unescaped) value = *unescaped;
  }
  if (!value) {
    // Not a string literal the rewrite can read: leave it to the compiler's
    // own format-string checking.
    display.uses_write_macro = true;
    return syntax::Status::success();
  }
  Str rest = *value;
  // The rewritten literal's text, built as it goes: the parts copied from the
  // value are escaped again, the names put in need no escapes.
  String output;
  output.reserve(rest.size() + 2);
  output += '"';
  String local;
  bool any_adapter = false;
  bool self_display = false;
  Vec<Pair<Token, TokenStream>> new_bindings;
  // For each field, the traits it is formatted with and the locals bound to
  // it, a bit per trait and per kind of local (adapter, pointer or plain): a
  // local's name follows from its field and its kind.
  Vec<uint32_t> traits_of(fields.size());
  Vec<uint8_t> bound_locals(fields.size());
  // The next `}` at or after the current placeholder, searched for again only
  // once passed: a search from every placeholder of `{a{a{a...` is quadratic.
  size_t close_at = 0;

  if (!display.uses_write_macro) display.uses_write_macro = rest.find('}') != Str::npos;

  for (;;) {
    const size_t brace = rest.find('{');
    if (brace == Str::npos) {
      syntax::append_string_literal_body(output, rest);
      break;
    }
    display.uses_write_macro = true;
    syntax::append_string_literal_body(output, rest.substr(0, brace + 1));
    rest.remove_prefix(brace + 1);
    if (rest.starts_with('{')) {
      output += '{';
      rest.remove_prefix(1);
      continue;
    }
    // A lone `{` at the end, a number beyond u32 or a missing `}` leave the
    // record as it was; the compiler then reports the literal.
    if (rest.empty()) return syntax::Status::success();

    Optional<MemberUnraw> member;
    if (is_ascii_digit(rest.front())) {
      const Str digits = take_int(rest);
      if (!all_named && explicit_args.first_positional) {
        // Only tuple structs and tuple variants have fields by number.
        return error_spanning(explicit_args.first_positional->slice(),
                              kind == ContainerKind::TupleVariant
                                  ? Message::AmbiguousPositionalInTupleVariant
                                  : Message::AmbiguousPositionalInTupleStruct);
      }
      const Optional<uint32_t> index = parse_u32(digits);
      if (!index) return syntax::Status::success();
      member = MemberUnraw::unnamed(*index, literal_span);
    } else {
      // A raw name stays as written, as does a placeholder that names nothing.
      if (rest.starts_with("r#")) continue;
      // A word as written, never raw: compared with the explicit names and
      // the fields' names byte for byte, as the compiler compares them.
      const Str name = take_ident(rest);
      if (name.empty()) continue;
      if (name == "_") {
        output += '_';
        continue;
      }
      if (explicit_args.explicit_names.contains(name)) {
        output += name;
        continue;
      }
      member = MemberUnraw::named(IdentUnraw(Token::ident(name, literal_span)));
    }

    const auto here = static_cast<size_t>(rest.data() - value->data());
    if (close_at < here) close_at = value->find('}', here);
    if (close_at == Str::npos) return syntax::Status::success();
    const Str spec = rest.substr(0, close_at - here);
    const Trait trait = trait_of_spec(spec);
    const bool uses_adapter = spec.empty();
    if (uses_adapter) any_adapter = true;
    if (member->equals_text("self") && trait == Trait::Display) self_display = true;

    if (!member_positions) {
      Vec<MemberPosition> members;
      members.reserve(fields.size());
      for (uint32_t i = 0; i < fields.size(); ++i) members.push_back(MemberPosition{fields[i].member, i});
      member_positions.emplace(marrowkit::move(members));
    }
    const MemberPosition* found = member_positions->find(MemberPosition{*member});
    if (found == nullptr) {
      output += member->display();
      continue;
    }
    const uint32_t index = found->position;
    traits_of[index] |= 1u << static_cast<unsigned>(trait);

    const uint8_t kind = uses_adapter ? 1 : trait == Trait::Pointer ? 2 : 4;
    local = uses_adapter ? "__display" : trait == Trait::Pointer ? "__pointer" : "__field";
    if (member->is_named()) local += '_';
    local += member->display();
    while (explicit_args.explicit_names.contains(Str(local))) local.insert(0, 1, '_');
    output += local;
    if ((bound_locals[index] & kind) != 0) continue;
    bound_locals[index] |= kind;

    // A generated name, never raw nor reserved: it is its own local.
    const Token binding = Token::ident(cx.text.save(local), derived_at_literal());
    const Field& field = fields[index];
    Token field_ident =
        field.member.is_named()
            ? field.member.ident().to_local(cx)
            : Token::ident(cx.text.save("_" + String::number(field.member.index())), literal_span);
    field_ident.span = cx.spans.resolved_at(literal_span, field.member.span());

    TokenStream bound_value;
    if (uses_adapter) {
      // `field . as_display ( )`, pushed directly: most placeholders take
      // this form, and five pushes cost less than a template walk.
      bound_value.reserve(5);
      bound_value.push(field_ident);
      const SpanId span = derived_at_literal();
      bound_value.push_punct('.', Spacing::Alone, span);
      bound_value.push_ident("as_display", span);
      bound_value.close_group(bound_value.open_group(Delimiter::Parenthesis, span));
    } else if (trait == Trait::Pointer) {
      bound_value =
          quote::quote(":: marrowkit :: __private21 :: Var ( #field )", {quote::arg("field", field_ident)});
    } else {
      bound_value.push(field_ident);
    }
    new_bindings.emplace_back(binding, marrowkit::move(bound_value));
  }
  output += '"';

  // A literal that comes out as it was written keeps its text.
  const Str format_text = output == display.format.text ? display.format.text : cx.text.save(output);
  display.format =
      Token::literal(format_text, display.uses_write_macro ? derived_at_literal() : literal_span);
  display.uses_display_adapter = any_adapter;
  display.displays_self = self_display;
  FieldTraits field_traits;
  for (uint32_t index = 0; index < traits_of.size(); ++index) {
    for (unsigned trait = 0; trait <= static_cast<unsigned>(Trait::UpperExp); ++trait) {
      if ((traits_of[index] & (1u << trait)) != 0) field_traits.insert({index, static_cast<Trait>(trait)});
    }
  }
  display.field_traits = marrowkit::move(field_traits);
  display.bindings = marrowkit::move(new_bindings);
  return syntax::Status::success();
}

Str take_int(Str& rest) {
  size_t n = 0;
  while (n < rest.size() && fmt_detail::is_ascii_digit(rest[n])) ++n;
  const Str taken = rest.substr(0, n);
  rest.remove_prefix(n);
  return taken;
}

Str take_ident(Str& rest) {
  const size_t n = ident_length(rest);
  const Str taken = rest.substr(0, n);
  rest.remove_prefix(n);
  return taken;
}

}  // namespace marrowkit::derive
