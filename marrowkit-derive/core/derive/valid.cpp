#include "derive/valid.h"

#include "derive/prop.h"

namespace marrowkit::derive {
namespace {
namespace valid_rules {

syntax::Error at_attribute(const syntax::Attribute* attribute, const char* message) {
  return syntax::Error::spanning(attribute->tokens, message);
}

bool contains_non_static_lifetime(const syntax::Type& written) {
  const syntax::Type& ty = written.ungrouped();
  switch (ty.kind) {
    case syntax::TypeKind::Path: {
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
      return ty.lifetime && ty.lifetime->name() != "static";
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
syntax::Status check_non_field_attrs(const Attrs& attrs) {
  if (attrs.from) {
    return at_attribute(attrs.from->attribute,
                        "not expected here; the #[from] attribute belongs on a specific field");
  }
  if (attrs.source) {
    return at_attribute(attrs.source->attribute,
                        "not expected here; the #[source] attribute belongs on a specific field");
  }
  if (attrs.backtrace != nullptr) {
    return at_attribute(attrs.backtrace,
                        "not expected here; the #[backtrace] attribute belongs on a specific field");
  }
  if (attrs.transparent) {
    if (attrs.display) {
      return at_attribute(attrs.display->attribute,
                          "cannot have both #[error(transparent)] and a display attribute");
    }
    if (attrs.fmt) {
      return at_attribute(attrs.fmt->attribute,
                          "cannot have both #[error(transparent)] and #[error(fmt = ...)]");
    }
  } else if (attrs.display && attrs.fmt) {
    return at_attribute(attrs.display->attribute,
                        "cannot have both #[error(fmt = ...)] and a format arguments attribute");
  }
  return syntax::Status::success();
}

// The field attributes of one struct or variant.
syntax::Status check_field_attrs(const Vec<Field>& fields) {
  const Field* from = nullptr;
  const Field* source = nullptr;
  const Field* backtrace = nullptr;
  bool has_backtrace = false;
  for (const Field& field : fields) {
    if (field.attrs.from) {
      if (from != nullptr) return at_attribute(field.attrs.from->attribute, "duplicate #[from] attribute");
      from = &field;
    }
    if (field.attrs.source) {
      if (source != nullptr)
        return at_attribute(field.attrs.source->attribute, "duplicate #[source] attribute");
      source = &field;
    }
    if (field.attrs.backtrace != nullptr) {
      if (backtrace != nullptr)
        return at_attribute(field.attrs.backtrace, "duplicate #[backtrace] attribute");
      backtrace = &field;
      has_backtrace = true;
    }
    if (field.attrs.transparent) {
      return at_attribute(
          field.attrs.transparent->attribute,
          "#[error(transparent)] needs to go outside the enum or struct, not on an individual field");
    }
    if (is_backtrace(*field.ty)) has_backtrace = true;
  }
  if (from != nullptr && source != nullptr && !(from->member == source->member)) {
    return at_attribute(from->attrs.from->attribute,
                        "#[from] is only supported on the source field, not any other field");
  }
  if (from != nullptr) {
    size_t allowed = 1;
    if (backtrace != nullptr) {
      allowed += from->member == backtrace->member ? 0 : 1;
    } else if (has_backtrace) {
      allowed += 1;
    }
    if (fields.size() > allowed) {
      return at_attribute(from->attrs.from->attribute,
                          "deriving From requires no fields other than source and backtrace");
    }
  }
  const Field* source_like = source != nullptr ? source : from;
  if (source_like != nullptr && contains_non_static_lifetime(*source_like->ty)) {
    return syntax::Error::spanning(source_like->ty->tokens,
                                   "non-static lifetimes are not allowed in the source of an error, because "
                                   "std::error::Error requires the source is dyn Error + 'static");
  }
  return syntax::Status::success();
}

syntax::Status validate_field(const Field& field) {
  const char* message =
      "not expected here; the #[error(...)] attribute belongs on top of a struct or an enum variant";
  if (field.attrs.display) return at_attribute(field.attrs.display->attribute, message);
  if (field.attrs.fmt) return at_attribute(field.attrs.fmt->attribute, message);
  return syntax::Status::success();
}

syntax::Status validate_fields(const Vec<Field>& fields) {
  MK_TRY(check_field_attrs(fields));
  for (const Field& field : fields) MK_TRY(validate_field(field));
  return syntax::Status::success();
}

syntax::Status validate_struct(const Struct& input) {
  MK_TRY(check_non_field_attrs(input.attrs));
  if (input.attrs.transparent) {
    if (input.fields.size() != 1) {
      return at_attribute(input.attrs.transparent->attribute,
                          "#[error(transparent)] requires exactly one field");
    }
    if (const Field& only = input.fields.front(); only.attrs.source) {
      return at_attribute(only.attrs.source->attribute, "transparent error struct can't contain #[source]");
    }
  }
  if (input.attrs.fmt) {
    return at_attribute(
        input.attrs.fmt->attribute,
        "#[error(fmt = ...)] is only supported in enums; for a struct, handwrite your own Display impl");
  }
  return validate_fields(input.fields);
}

syntax::Status validate_variant(const Variant& variant) {
  MK_TRY(check_non_field_attrs(variant.attrs));
  if (variant.attrs.transparent) {
    if (variant.fields.size() != 1) {
      return syntax::Error::spanning(variant.node->tokens,
                                     "#[error(transparent)] requires exactly one field");
    }
    if (const Field& only = variant.fields.front(); only.attrs.source) {
      return at_attribute(only.attrs.source->attribute, "transparent variant can't contain #[source]");
    }
  }
  return validate_fields(variant.fields);
}

syntax::Status validate_enum(const Enum& input) {
  MK_TRY(check_non_field_attrs(input.attrs));
  const bool needs_display = has_display(input);
  for (const Variant& variant : input.variants) {
    MK_TRY(validate_variant(variant));
    if (needs_display && !variant.attrs.display && !variant.attrs.transparent && !variant.attrs.fmt) {
      return syntax::Error::spanning(variant.node->tokens, "missing #[error(\"...\")] display attribute");
    }
  }
  return syntax::Status::success();
}

}  // namespace valid_rules
}  // namespace

syntax::Status validate(const Input& input) {
  if (input.is_enum) return valid_rules::validate_enum(input.enumeration);
  return valid_rules::validate_struct(input.structure);
}

}  // namespace marrowkit::derive
