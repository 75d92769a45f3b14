/*
 * Finds which field of a struct or variant plays the from, source or backtrace role, and answers
 * for a whole enum whether some variant has such a role. The enum questions are built on the field
 * lookups. Returned pointers point into the caller's field list, so they last only as long as it
 * does.
 */
#include "derive/prop.h"

namespace marrowkit::derive {

const Field* from_field(const Vec<Field>& fields) {
  for (const Field& field : fields) {
    if (field.attrs.from) return &field;
  }
  return nullptr;
}

// The first pass runs over all fields before names are looked at, so a marked field wins even over
// an earlier one named `source`.
const Field* source_field(const Vec<Field>& fields) {
  for (const Field& field : fields) {
    if (field.attrs.from || field.attrs.source) return &field;
  }
  for (const Field& field : fields) {
    if (field.member.equals_text("source")) return &field;
  }
  return nullptr;
}

// An explicit mark wins over the type here too, wherever the marked field stands.
const Field* backtrace_field(const Vec<Field>& fields) {
  for (const Field& field : fields) {
    if (field.attrs.backtrace != nullptr) return &field;
  }
  for (const Field& field : fields) {
    if (field.ty != nullptr && is_backtrace(*field.ty)) return &field;
  }
  return nullptr;
}

const Field* distinct_backtrace_field(const Vec<Field>& fields) {
  const Field* backtrace = backtrace_field(fields);
  if (backtrace == nullptr) return nullptr;
  const Field* from = from_field(fields);
  // One field may serve both roles; then there is no separate backtrace field to report.
  if (from != nullptr && from->member == backtrace->member) return nullptr;
  return backtrace;
}

bool is_backtrace(const syntax::Type& written) {
  const syntax::Type& ty = written.ungrouped();
  if (ty.kind != syntax::TypeKind::Path || ty.path.segments.empty()) return false;
  const syntax::PathSegment& last = ty.path.segments.back();
  if (!last.ident->is_ident("Backtrace")) return false;
  switch (last.arguments_kind) {
    case syntax::PathArgumentsKind::None:
      return true;
    case syntax::PathArgumentsKind::AngleBracketed:
      // `Backtrace<>` counts like plain `Backtrace`, but `Backtrace<T>` does not.
      return last.arguments.empty();
    case syntax::PathArgumentsKind::Parenthesized:
      return false;
  }
  return false;
}

SpanId source_span(const Field& field) {
  if (field.attrs.source) return field.attrs.source.span;
  if (field.attrs.from) return field.attrs.from.span;
  return field.member.span();
}

SourceRole source_role(const Field& field) {
  if (field.attrs.source) return SourceRole::SourceAttr;
  if (field.attrs.from) return SourceRole::FromAttr;
  return SourceRole::Named;
}

bool has_source(const Enum& input) {
  for (const Variant& variant : input.variants) {
    // A transparent variant counts even when none of its fields qualifies as a source.
    if (source_field(variant.fields) != nullptr || variant.attrs.transparent) return true;
  }
  return false;
}

bool has_backtrace(const Enum& input) {
  for (const Variant& variant : input.variants) {
    if (backtrace_field(variant.fields) != nullptr) return true;
  }
  return false;
}

bool has_display(const Enum& input) {
  if (input.attrs.display || input.attrs.transparent || input.attrs.fmt) return true;
  bool all_transparent = true;
  for (const Variant& variant : input.variants) {
    if (variant.attrs.display || variant.attrs.fmt) return true;
    all_transparent = all_transparent && static_cast<bool>(variant.attrs.transparent);
  }
  // An enum without variants gives true, as nothing clears the flag; one variant that is not
  // transparent makes it false.
  return all_transparent;
}

}  // namespace marrowkit::derive
