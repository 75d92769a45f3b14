/*
 * Checks the model that input_from_syn builds from a parsed declaration, and which error it gives
 * when it cannot build one. Source text is lexed, parsed to a syntax::DeriveInput and then turned
 * into the model; model_of serves the tests that expect a model, model_error those that expect a
 * failure. The model points into the syntax node, so several checks compare addresses, and the
 * node has to stay alive beside it.
 */
#include "derive/ast.h"
#include "derive/values.h"

#include <gtest/gtest.h>

#include <string>

#include "expand_support.h"

namespace marrowkit::derive {
namespace {

using testing::lex_source;
using testing::Lexed;
using testing::model_of;
using testing::where;

// Joins the members with commas: a named one as written, so `r#type` keeps its prefix, and a tuple
// one as its index, which gives "0,1,2" for three unnamed fields.
std::string members_of(const Vec<Field>& fields) {
  std::string out;
  for (const Field& field : fields) {
    if (!out.empty()) out += ",";
    out += field.member.is_named() ? std::string(field.member.ident().written()) : field.member.display();
  }
  return out;
}

// The model's error for a declaration that parses.
struct Failed {
  // Members are destroyed in reverse order, so the tokens outlive the node parsed from them.
  Lexed lexed;
  std::optional<syntax::DeriveInput> node;
  std::optional<syntax::Error> error;
};

// Records a test failure and returns with `error` empty if the source does not parse or if a model
// is built after all. Callers therefore assert that `error` has a value before they read it.
Failed model_error(std::string_view source) {
  Failed f{lex_source(source), std::nullopt, std::nullopt};
  syntax::Result<syntax::DeriveInput> node = syntax::parse_derive_input(f.lexed.slice(), SpanId::call_site());
  if (!node) {
    ADD_FAILURE() << "parse error: " << node.error().message << "\n  in: " << source;
    return f;
  }
  f.node = std::move(node).value();
  syntax::Result<Input> input = input_from_syn(*f.node, f.lexed.context());
  if (input.ok()) {
    ADD_FAILURE() << "no model error for: " << source;
  } else {
    f.error = input.error();
  }
  return f;
}

TEST(InputModelTest, FieldsAndMembers) {
  testing::Model tuple = model_of("struct S<T>(pub u8, T, #[source] E);");
  ASSERT_TRUE(tuple.input.has_value());
  const Struct& s = tuple.as_struct();
  EXPECT_EQ(s.ident.text, "S");
  EXPECT_EQ(s.generics, &tuple.node->generics);
  ASSERT_EQ(s.fields.size(), 3u);
  EXPECT_EQ(members_of(s.fields), "0,1,2");
  for (size_t i = 0; i < s.fields.size(); ++i) {
    EXPECT_TRUE(s.fields[i].member.span().is_call_site()) << i;  // not the field's span
    EXPECT_EQ(s.fields[i].node, &tuple.node->fields.fields[i]);
    EXPECT_EQ(s.fields[i].ty, &tuple.node->fields.fields[i].ty);
  }
  EXPECT_EQ(s.fields[0].member.index(), 0u);
  // T is the struct's only type parameter: `u8` does not use it, and the second field is T itself.
  EXPECT_FALSE(s.fields[0].contains_generic);
  EXPECT_TRUE(s.fields[1].contains_generic);
  EXPECT_TRUE(s.fields[2].attrs.source);

  testing::Model named = model_of("struct r#S { a: u8, r#type: u8 }");
  ASSERT_TRUE(named.input.has_value());
  EXPECT_EQ(named.as_struct().ident.text, "r#S");  // copied as written
  EXPECT_EQ(members_of(named.as_struct().fields), "a,r#type");
  // A named member carries the span of its name, unlike the tuple members above, whose spans are
  // the call site.
  EXPECT_EQ(where(named.cx(), named.as_struct().fields[1].member.span()), where(named.lexed, "r#type"));
}

TEST(InputModelTest, ContainerKinds) {
  struct Case {
    const char* declaration;
    const char* kind;
  };
  // clang-format off
  const Case cases[] = {
      {"struct S { a: u8 }",   "struct"},
      {"struct S {}",          "struct"},
      {"struct S(u8);",        "tuple struct"},
      {"struct S();",          "tuple struct"},
      {"struct S;",            "unit struct"},
      {"enum E { A { a: u8 } }", "struct variant"},
      {"enum E { A(u8) }",     "tuple variant"},
      {"enum E { A = 1 }",     "unit variant"},
  };
  // clang-format on
  for (const Case& c : cases) {
    testing::Model m = model_of(c.declaration);
    ASSERT_TRUE(m.input.has_value()) << c.declaration;
    // A struct is classified by its own fields and an enum by its first variant, so each enum row
    // declares exactly one variant.
    const std::string_view kind = m.node->kind == syntax::DataKind::Struct
                                      ? display_text(container_kind_of_struct(m.node->fields))
                                      : display_text(container_kind_of_variant(m.node->variants[0].fields));
    EXPECT_EQ(kind, c.kind) << c.declaration;
  }
  // A variant without a body and one with empty braces both give an empty field list.
  testing::Model unit = model_of("enum E { A, B {} }");
  ASSERT_TRUE(unit.input.has_value());
  EXPECT_TRUE(unit.as_enum().variants[0].fields.empty());
  EXPECT_TRUE(unit.as_enum().variants[1].fields.empty());
}

TEST(InputModelTest, VariantsInheritTheEnumsDisplayForms) {
  testing::Model m = model_of(
      "#[error(\"{a}\")] enum E { A { a: u8 }, B { b: u8 }, #[error(transparent)] C(X), #[error(fmt = f)] D, "
      "#[error(\"own\")] F }");
  ASSERT_TRUE(m.input.has_value());
  const Enum& e = m.as_enum();
  ASSERT_EQ(e.variants.size(), 5u);
  EXPECT_TRUE(e.attrs.display.has_value());  // the enum keeps its own
  EXPECT_EQ(e.variants[0].ident.text, "A");
  EXPECT_EQ(e.variants[0].node, &m.node->variants[0]);

  // Each inheriting variant rewrites its copy against its own fields.
  const Display& a = *e.variants[0].attrs.display;
  // The enum's `{a}` names a field of A, so A's copy binds it under `__display_a`. B has no field
  // `a`, so its copy keeps `{a}` and binds nothing.
  EXPECT_EQ(a.format.text, "\"{__display_a}\"");
  EXPECT_EQ(a.bindings.size(), 1u);
  const Display& b = *e.variants[1].attrs.display;
  EXPECT_EQ(b.format.text, "\"{a}\"");
  EXPECT_TRUE(b.bindings.empty());
  // The inherited copy still refers to the attribute on the enum, as B has none of its own.
  EXPECT_EQ(b.attribute, &m.node->attrs[0]);

  // One display form of its own, and none of the three is inherited.
  EXPECT_FALSE(e.variants[2].attrs.display.has_value());
  EXPECT_TRUE(e.variants[2].attrs.transparent);
  EXPECT_FALSE(e.variants[3].attrs.display.has_value());
  EXPECT_TRUE(e.variants[3].attrs.fmt);
  EXPECT_EQ(e.variants[4].attrs.display->format.text, "\"own\"");

  // With no form on the enum there is nothing to inherit: A stays without one, whatever its
  // sibling B has.
  testing::Model bare = model_of("enum E { A, #[error(\"x\")] B }");
  ASSERT_TRUE(bare.input.has_value());
  EXPECT_FALSE(bare.as_enum().variants[0].attrs.display.has_value());

  // The enum's forms are inherited together: A has none of its own, so it receives both
  // transparent and fmt.
  testing::Model all = model_of("#[error(transparent)] #[error(fmt = f)] enum E { A(X) }");
  ASSERT_TRUE(all.input.has_value());
  const Attrs& inherited = all.as_enum().variants[0].attrs;
  EXPECT_TRUE(inherited.transparent);
  ASSERT_TRUE(inherited.fmt);
  EXPECT_EQ(testing::text_of(inherited.fmt.path), "f");
}

// Rows with two faults fix the order of reporting: the container's attributes, then its fields,
// then the references inside its format. In an enum the same order holds within a variant, and a
// field fault in an earlier variant comes before an attribute fault in a later one. An enum's own
// format is checked against the variant that inherits it, hence "tuple variant" in that message.
TEST(InputModelTest, FirstErrorInBuildingOrder) {
  struct Case {
    const char* declaration;
    const char* message;
  };
  const char* const ONLY_ONE = "only one #[error(...)] attribute is allowed";
  const char* const DUPLICATE_SOURCE = "duplicate #[source] attribute";
  const char* const AMBIGUOUS =
      "ambiguous reference to positional arguments by number in a tuple struct; change this to a named "
      "argument";
  // clang-format off
  const Case cases[] = {
      {"#[error(\"a\")] #[error(\"b\")] struct S(#[source] #[source] E);", ONLY_ONE},
      {"#[error(\"{0}\", x)] struct S(#[source] #[source] E);",            DUPLICATE_SOURCE},
      {"#[error(\"{0}\", x)] struct S(E);",                                 AMBIGUOUS},
      {"#[error(\"a\")] #[error(\"b\")] enum E { #[error] A }",            ONLY_ONE},
      {"enum E { A(#[source] #[source] X), #[error(\"a\")] #[error(\"b\")] B }", DUPLICATE_SOURCE},
      {"enum E { #[error(\"a\")] #[error(\"b\")] A(#[source] #[source] X) }", ONLY_ONE},
      {"enum E { #[error(\"{0}\", x)] A(#[source] #[source] X) }",          DUPLICATE_SOURCE},
      {"#[error(\"{0}\", x)] enum E { A(X) }",
       "ambiguous reference to positional arguments by number in a tuple variant; change this to a named argument"},
      {"#[error] union U { a: u8 }",                                        "union as errors are not supported"},
  };
  // clang-format on
  for (const Case& c : cases) {
    Failed f = model_error(c.declaration);
    ASSERT_TRUE(f.error.has_value()) << c.declaration;
    EXPECT_EQ(f.error->message, c.message) << c.declaration;
  }
}

TEST(InputModelTest, UnionSpansTheWholeDeclaration) {
  Failed f = model_error("#[source(bad)] pub union U<T> { #[error] a: T }");
  ASSERT_TRUE(f.error.has_value());
  EXPECT_EQ(f.error->message, "union as errors are not supported");
  // The error starts at the leading attribute, not at `pub` or `union`.
  EXPECT_EQ(where(f.lexed.context(), f.error->start), where(f.lexed, "#"));
  // The end is the whole brace group, a single token tree, so its position is that of the opening
  // brace.
  EXPECT_EQ(where(f.lexed.context(), f.error->end), where(f.lexed, "{", 0));
}

}  // namespace
}  // namespace marrowkit::derive
