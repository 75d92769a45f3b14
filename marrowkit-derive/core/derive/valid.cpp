/*
 * Decides whether the attributes found on a struct, an enum, their variants and fields may stand
 * where they are and beside each other. The input goes down through the struct or enum, variant
 * and field checks, and each hands the first Violation it meets straight back up, so the order of
 * the tests chooses the message a user sees. A container's own attributes are tested before its
 * fields, and some later tests rely on what the earlier ones have already returned. The input is
 * only read, and no state is kept between calls.
 */
#include "derive/valid.h"

#include "derive/messages.h"
#include "derive/prop.h"

namespace marrowkit::derive {
namespace {
namespace valid_rules {

// The first rule a declaration breaks, as plain data: the checks return it
// through every level and `validate` makes the one error of it, as an
// error's moves and destructors at each return cost more code than the checks.
struct Violation {
  TokenSlice tokens;
  Message message{};
  // `message{}` holds some value even when no rule is broken, so this flag alone tells a violation
  // from the empty `return {}`.
  bool found = false;

  // Lets each caller test and pass on a result in one `if` with a declaration.
  explicit operator bool() const { return found; }
};

Violation spanning(TokenSlice tokens, Message message) { return Violation{tokens, message, true}; }

// The pointer is dereferenced unchecked, so callers first test that the attribute is present.
Violation at_attribute(const syntax::Attribute* attribute, Message message) {
  return spanning(attribute->tokens, message);
}

// Recurses through the type arguments of a path: `Box<Foo<'a>>` gives true by way of `Foo<'a>`,
// while `Cow<'static, str>` gives false, as its lifetime is static and `str` has no arguments.
bool contains_non_static_lifetime(const syntax::Type& written) {
  const syntax::Type& ty = written.ungrouped();
  switch (ty.kind) {
    case syntax::TypeKind::Path: {
      // `back()` below needs at least one segment.
      if (ty.path.segments.empty()) return false;
      const syntax::PathSegment& last = ty.path.segments.back();
      if (last.arguments_kind != syntax::PathArgumentsKind::AngleBracketed) return false;
      for (const syntax::GenericArgument& argument : last.arguments) {
        if (argument.kind == syntax::GenericArgumentKind::Lifetime && argument.lifetime &&
            argument.lifetime->name() != "static") {
          return true;
        }
        if (argument.kind == syntax::GenericArgumentKind::Type && argument.type &&
            contains_non_static_lifetime(*argument.type)) {
          return true;
        }
      }
      return false;
    }
    case syntax::TypeKind::Reference:
      // A reference without a written lifetime, such as `&str`, gives false.
      return ty.lifetime && ty.lifetime->name() != "static";
    // Listing the kinds without a `default` lets the compiler warn here when a new kind is added.
    case syntax::TypeKind::Ptr:
    case syntax::TypeKind::Slice:
    case syntax::TypeKind::Array:
    case syntax::TypeKind::Tuple:
    case syntax::TypeKind::BareFn:
    case syntax::TypeKind::TraitObject:
    case syntax::TypeKind::ImplTrait:
    case syntax::TypeKind::Never:
    case syntax::TypeKind::Infer:
    case syntax::TypeKind::Macro:
    case syntax::TypeKind::Paren:
    case syntax::TypeKind::Group:
      return false;
  }
  return false;
}

// The attributes of a struct, an enum or a variant.
Violation check_non_field_attrs(const Attrs& attrs) {
  if (attrs.from) {
    return at_attribute(attrs.from.attribute, Message::FromNotOnField);
  }
  if (attrs.source) {
    return at_attribute(attrs.source.attribute, Message::SourceNotOnField);
  }
  if (attrs.backtrace != nullptr) {
    return at_attribute(attrs.backtrace, Message::BacktraceNotOnField);
  }
  // With transparent, either display or fmt is a violation; without it, each may stand alone but
  // not both together.
  if (attrs.transparent) {
    if (attrs.display) {
      return at_attribute(attrs.display->attribute, Message::TransparentWithDisplay);
    }
    if (attrs.fmt) {
      return at_attribute(attrs.fmt.attribute, Message::TransparentWithFmt);
    }
  } else if (attrs.display && attrs.fmt) {
    return at_attribute(attrs.display->attribute, Message::FmtWithDisplay);
  }
  return {};
}

// The field attributes of one struct or variant.
Violation check_field_attrs(const Vec<Field>& fields) {
  // Each pointer keeps the first field that carries its attribute, so a second one is a duplicate
  // and the error points at the second.
  const Field* from = nullptr;
  const Field* source = nullptr;
  const Field* backtrace = nullptr;
  // Set by the attribute or by a field type that `is_backtrace` accepts, whereas the pointer above
  // is set by the attribute alone.
  bool has_backtrace = false;
  for (const Field& field : fields) {
    if (field.attrs.from) {
      if (from != nullptr) return at_attribute(field.attrs.from.attribute, Message::DuplicateFrom);
      from = &field;
    }
    if (field.attrs.source) {
      if (source != nullptr) return at_attribute(field.attrs.source.attribute, Message::DuplicateSource);
      source = &field;
    }
    if (field.attrs.backtrace != nullptr) {
      if (backtrace != nullptr) return at_attribute(field.attrs.backtrace, Message::DuplicateBacktrace);
      backtrace = &field;
      has_backtrace = true;
    }
    if (field.attrs.transparent) {
      return at_attribute(field.attrs.transparent.attribute, Message::TransparentOnField);
    }
    if (is_backtrace(*field.ty)) has_backtrace = true;
  }
  // One field may carry both attributes; they conflict only on two different members.
  if (from != nullptr && source != nullptr && !(from->member == source->member)) {
    return at_attribute(from->attrs.from.attribute, Message::FromNotOnSource);
  }
  if (from != nullptr) {
    // The from field may have one backtrace field beside it and nothing else. With from on field 0
    // and backtrace on field 1 the limit is 2, so a third field is an error; with both on field 0
    // the limit stays 1.
    size_t allowed = 1;
    if (backtrace != nullptr) {
      allowed += from->member == backtrace->member ? 0 : 1;
    } else if (has_backtrace) {
      // A backtrace field known only by its type takes up a place too.
      allowed += 1;
    }
    if (fields.size() > allowed) {
      return at_attribute(from->attrs.from.attribute, Message::FromWithOtherFields);
    }
  }
  // Without a source attribute the from field is checked as the source. If both exist they are the
  // same member here, as the test above has returned otherwise.
  const Field* source_like = source != nullptr ? source : from;
  if (source_like != nullptr && contains_non_static_lifetime(*source_like->ty)) {
    return spanning(source_like->ty->tokens, Message::NonStaticSource);
  }
  return {};
}

Violation validate_field(const Field& field) {
  const Message message = Message::DisplayOnField;
  if (field.attrs.display) return at_attribute(field.attrs.display->attribute, message);
  if (field.attrs.fmt) return at_attribute(field.attrs.fmt.attribute, message);
  return {};
}

// Rules that span all the fields come first: a duplicate from on the last field is reported before
// a display attribute on the first.
Violation validate_fields(const Vec<Field>& fields) {
  if (const Violation violation = check_field_attrs(fields)) return violation;
  for (const Field& field : fields) {
    if (const Violation violation = validate_field(field)) return violation;
  }
  return {};
}

Violation validate_struct(const Struct& input) {
  if (const Violation violation = check_non_field_attrs(input.attrs)) return violation;
  if (input.attrs.transparent) {
    // Must come before `front()`, which needs a field to exist.
    if (input.fields.size() != 1) {
      return at_attribute(input.attrs.transparent.attribute, Message::TransparentFieldCount);
    }
    if (const Field& only = input.fields.front(); only.attrs.source) {
      return at_attribute(only.attrs.source.attribute, Message::TransparentStructWithSource);
    }
  }
  // Fmt together with transparent or display was returned by the first check, so only fmt on its
  // own gets this message.
  if (input.attrs.fmt) {
    return at_attribute(input.attrs.fmt.attribute, Message::FmtOnStruct);
  }
  return validate_fields(input.fields);
}

Violation validate_variant(const Variant& variant) {
  if (const Violation violation = check_non_field_attrs(variant.attrs)) return violation;
  if (variant.attrs.transparent) {
    if (variant.fields.size() != 1) {
      // The error covers the whole variant here, while the struct check points at the attribute.
      return spanning(variant.node->tokens, Message::TransparentFieldCount);
    }
    if (const Field& only = variant.fields.front(); only.attrs.source) {
      return at_attribute(only.attrs.source.attribute, Message::TransparentVariantWithSource);
    }
  }
  return validate_fields(variant.fields);
}

Violation validate_enum(const Enum& input) {
  if (const Violation violation = check_non_field_attrs(input.attrs)) return violation;
  // Asked once for the whole enum; when it holds, each variant must have display, transparent or
  // fmt in its own attributes.
  const bool needs_display = has_display(input);
  for (const Variant& variant : input.variants) {
    // A variant that breaks a rule of its own is reported for that before a missing display.
    if (const Violation violation = validate_variant(variant)) return violation;
    if (needs_display && !variant.attrs.display && !variant.attrs.transparent && !variant.attrs.fmt) {
      return spanning(variant.node->tokens, Message::MissingDisplay);
    }
  }
  return {};
}

}  // namespace valid_rules
}  // namespace

syntax::Status validate(const Input& input) {
  const valid_rules::Violation violation = input.is_enum ? valid_rules::validate_enum(input.enumeration)
                                                         : valid_rules::validate_struct(input.structure);
  if (violation) return error_spanning(violation.tokens, violation.message);
  return syntax::Status::success();
}

}  // namespace marrowkit::derive
