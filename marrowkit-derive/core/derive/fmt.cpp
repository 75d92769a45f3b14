#include "derive/fmt.h"

#include <cstdint>
#include "base/compiler.h"
#include "base/optional.h"
#include "base/string.h"
#include "base/utility.h"

#include "derive/messages.h"
#include "quote/quote.h"
#include "syntax/literal.h"
#include "token/ident_chars.h"

namespace marrowkit::derive {
namespace fmt_detail {

MARROWKIT_ALWAYS_INLINE inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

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

// Digits as an unsigned 32-bit value, leading zeros allowed; false when too large.
bool parse_u32(Str digits, uint32_t& parsed) {
  uint64_t value = 0;
  for (char c : digits) {
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > UINT32_MAX) return false;
  }
  parsed = static_cast<uint32_t>(value);
  return true;
}

// Binds the fields that placeholders name: each field gets one local per
// kind (display adapter, pointer, plain value), bound to the field's
// binding, and the traits the placeholders apply to it are recorded.
class FieldBinder {
 public:
  FieldBinder(const Vec<Field>& fields, const SortedSet<Str>& explicit_names, SpanId literal_span,
              Context& cx)
      : fields_(fields),
        explicit_names_(explicit_names),
        literal_span_(literal_span),
        cx_(cx),
        traits_of_(fields.size()),
        bound_locals_(fields.size()) {}

  // The literal's location with the call site's resolution, made once.
  SpanId derived_at_literal() {
    if (!has_at_literal_) {
      at_literal_ = cx_.spans.at_call_site(literal_span_);
      has_at_literal_ = true;
    }
    return at_literal_;
  }

  // Appends what the placeholder `{member:spec}` names: the local bound to
  // the field, or the member as written when no field has it.
  void bind(const MemberUnraw& member, Str spec, String& output) {
    const Trait trait = trait_of_spec(spec);
    const bool uses_adapter = spec.empty();
    if (uses_adapter) any_adapter_ = true;
    if (member.equals_text("self") && trait == Trait::Display) displays_self_ = true;

    const uint32_t index = position_of(member);
    if (index == NO_FIELD) {
      output += member.display();
      return;
    }
    traits_of_[index] |= 1u << static_cast<unsigned>(trait);

    const uint32_t kind = uses_adapter ? 1 : trait == Trait::Pointer ? 2 : 4;
    local_ = uses_adapter ? "__display" : trait == Trait::Pointer ? "__pointer" : "__field";
    if (member.is_named()) local_ += '_';
    local_ += member.display();
    while (explicit_names_.contains(Str(local_))) local_.insert(0, 1, '_');
    output += local_;
    if ((bound_locals_[index] & kind) != 0) return;
    bound_locals_[index] |= kind;
    Binding& binding = bindings_.emplace_back();
    binding.local = Token::ident(cx_.text.save(local_), derived_at_literal());
    binding.value = bound_value(fields_[index], trait, uses_adapter);
  }

  MARROWKIT_ALWAYS_INLINE bool any_adapter() const { return any_adapter_; }
  MARROWKIT_ALWAYS_INLINE bool displays_self() const { return displays_self_; }
  MARROWKIT_ALWAYS_INLINE Vec<Binding> take_bindings() { return marrowkit::move(bindings_); }
  // Into the record's traits, which are empty.
  void insert_field_traits(FieldTraits& out) const {
    for (uint32_t index = 0; index < traits_of_.size(); ++index) {
      for (unsigned trait = 0; trait <= static_cast<unsigned>(Trait::UpperExp); ++trait) {
        if ((traits_of_[index] & (1u << trait)) != 0) out.insert({index, static_cast<Trait>(trait)});
      }
    }
  }

 private:
  static constexpr uint32_t NO_FIELD = UINT32_MAX;

  // Most structs and variants have this few fields, which a scan finds
  // sooner than a sort and a search.
  static constexpr size_t FEW_FIELDS = 8;

  // Where the field with `member` stands, or NO_FIELD. A tuple field's
  // member is its position; of two fields with one name the first keeps it.
  // Many names are sorted at the first placeholder that names one: most
  // literals have few or none.
  uint32_t position_of(const MemberUnraw& member) {
    if (!member.is_named()) {
      const uint32_t index = member.index();
      const bool found = index < fields_.size() && !fields_[index].member.is_named() &&
                         fields_[index].member.index() == index;
      return found ? index : NO_FIELD;
    }
    const Str name = member.ident().unraw();
    if (fields_.size() <= FEW_FIELDS) {
      for (uint32_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].member.is_named() && fields_[i].member.ident().unraw() == name) return i;
      }
      return NO_FIELD;
    }
    if (!names_sorted_) sort_names();
    const Str* found = names_.find(name);
    return found == nullptr ? NO_FIELD : position_of_name_[static_cast<size_t>(found - names_.begin())];
  }

  void sort_names() {
    names_sorted_ = true;
    Vec<Str> names;
    names.reserve(fields_.size());
    for (const Field& field : fields_) {
      if (field.member.is_named()) names.push_back(field.member.ident().unraw());
    }
    names_ = SortedSet<Str>(marrowkit::move(names));
    // Last to first, so that the first field with a name writes its position last.
    position_of_name_.resize(names_.size());
    for (uint32_t i = static_cast<uint32_t>(fields_.size()); i-- > 0;) {
      const MemberUnraw& member = fields_[i].member;
      if (!member.is_named()) continue;
      position_of_name_[static_cast<size_t>(names_.find(member.ident().unraw()) - names_.begin())] = i;
    }
  }

  // What a local is bound to: the field's binding, at the literal, resolving
  // where the pattern binds the field; through the display adapter or as a
  // pointer where the placeholder asks for one.
  TokenStream bound_value(const Field& field, Trait trait, bool uses_adapter) {
    // A generated name, never raw nor reserved: it is its own local.
    Token field_ident =
        field.member.is_named()
            ? field.member.ident().to_local(cx_)
            : Token::ident(cx_.text.save("_" + String::number(field.member.index())), literal_span_);
    field_ident.span = cx_.spans.resolved_at(literal_span_, field.member.span());

    TokenStream value;
    if (uses_adapter) {
      // `field . as_display ( )`, pushed directly: most placeholders take
      // this form, and five pushes cost less than a template walk.
      value.reserve(5);
      value.push(field_ident);
      const SpanId span = derived_at_literal();
      value.push_punct('.', Spacing::Alone, span);
      value.push_ident("as_display", span);
      value.close_group(value.open_group(Delimiter::Parenthesis, span));
    } else if (trait == Trait::Pointer) {
      value = quote::quote("::marrowkit::__private21::Var ( #field )", field_ident);
    } else {
      value.push(field_ident);
    }
    return value;
  }

  const Vec<Field>& fields_;
  const SortedSet<Str>& explicit_names_;
  const SpanId literal_span_;
  Context& cx_;
  SpanId at_literal_;
  bool has_at_literal_ = false;
  // The fields' names, and for each the position of the first field with it.
  SortedSet<Str> names_;
  Vec<uint32_t> position_of_name_;
  bool names_sorted_ = false;
  // For each field, the traits it is formatted with and the locals bound to
  // it, a bit per trait and per kind of local (adapter, pointer or plain): a
  // local's name follows from its field and its kind.
  // Both are of one element type, so that no other Vec is compiled for them.
  Vec<uint32_t> traits_of_;
  Vec<uint32_t> bound_locals_;
  Vec<Binding> bindings_;
  String local_;
  bool any_adapter_ = false;
  bool displays_self_ = false;
};

void explicit_arguments_of(const Display& display, FmtArguments& args) {
  if (display.arguments.empty()) return;
  // Never fails and leaves nothing behind, so no check of the end follows.
  syntax::ParseStream input(display.arguments.slice(), SpanId::call_site());
  explicit_named_args(input, args);
}

}  // namespace fmt_detail

syntax::Status expand_shorthand(Display& display, const Vec<Field>& fields, ContainerKind kind, Context& cx) {
  using namespace fmt_detail;

  FmtArguments explicit_args;
  explicit_arguments_of(display, explicit_args);
  bool all_named = true;
  for (const Field& field : fields) {
    if (!field.member.is_named()) all_named = false;
  }

  const SpanId literal_span = display.format.span;
  // Without escapes the value is a view of the literal itself.
  const Optional<Str> verbatim = syntax::verbatim_string_literal_value(display.format.text);
  const Optional<String> unescaped =
      verbatim ? Optional<String>() : syntax::string_literal_value(display.format.text);
  if (!verbatim && !unescaped) {
    // Not a string literal the rewrite can read: leave it to the compiler's
    // own format-string checking.
    display.uses_write_macro = true;
    return syntax::Status::success();
  }
  FieldBinder binder(fields, explicit_args.explicit_names, literal_span, cx);

  // The scan over the placeholders. The rewritten literal's text is built as
  // it goes: the parts copied from the value are escaped again, the names put
  // in need no escapes.
  const Str value = verbatim ? *verbatim : Str(*unescaped);
  Str rest = value;
  String output;
  output.reserve(rest.size() + 2);
  output += '"';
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

    // Set by whichever of the branches below goes on to bind it.
    MemberUnraw member = MemberUnraw::unnamed(0, literal_span);
    if (is_ascii_digit(rest.front())) {
      const Str digits = take_int(rest);
      if (!all_named && explicit_args.first_positional) {
        // Only tuple structs and tuple variants have fields by number.
        return error_spanning(explicit_args.first_positional->slice(),
                              kind == ContainerKind::TupleVariant
                                  ? Message::AmbiguousPositionalInTupleVariant
                                  : Message::AmbiguousPositionalInTupleStruct);
      }
      uint32_t index = 0;
      if (!parse_u32(digits, index)) return syntax::Status::success();
      member = MemberUnraw::unnamed(index, literal_span);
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

    const auto here = static_cast<size_t>(rest.data() - value.data());
    if (close_at < here) close_at = value.find('}', here);
    if (close_at == Str::npos) return syntax::Status::success();
    binder.bind(member, rest.substr(0, close_at - here), output);
  }
  output += '"';

  // A literal that comes out as it was written keeps its text.
  const Str format_text = output == display.format.text ? display.format.text : cx.text.save(output);
  display.format =
      Token::literal(format_text, display.uses_write_macro ? binder.derived_at_literal() : literal_span);
  display.uses_display_adapter = binder.any_adapter();
  display.displays_self = binder.displays_self();
  binder.insert_field_traits(display.field_traits);
  display.bindings = binder.take_bindings();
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
