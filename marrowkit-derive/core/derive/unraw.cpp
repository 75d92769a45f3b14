#include "derive/unraw.h"

#include "token/lexical.h"

namespace marrowkit::derive {
Str IdentUnraw::unraw() const { return ident_.is_raw_ident() ? ident_.text.substr(2) : ident_.text; }

Token IdentUnraw::to_local(Context& cx) const {
  Token local = ident_;
  local.text = unraw();
  if (!syntax::is_reserved_in_some_edition(local.text) || !has_raw_form(local.text)) return local;
  // The raw form keeps the span of the name as written: the field's binding
  // and the format arguments that name it must resolve alike.
  String raw = "r#";
  raw += local.text;
  local.text = cx.text.save(raw);
  return local;
}

String MemberUnraw::display() const {
  if (named_) return String(ident_.unraw());
  return String::number(index_);
}

void MemberUnraw::append_to(TokenStream& out, Context& cx) const {
  if (named_) {
    out.push(ident_.to_local(cx));
    return;
  }
  out.push_literal(cx.text.save(String::number(index_)), span_);
}

size_t MemberUnraw::hash() const {
  if (named_) return static_cast<size_t>(hash_text(ident_.unraw()));
  return static_cast<size_t>(index_);
}

bool operator==(const MemberUnraw& a, const MemberUnraw& b) {
  if (a.named_ != b.named_) return false;
  return a.named_ ? a.ident_ == b.ident_ : a.index_ == b.index_;
}

}  // namespace marrowkit::derive
