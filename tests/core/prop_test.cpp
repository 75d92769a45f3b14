/*
 * Builds a model from short struct and enum declarations given as text, then checks what the
 * derive's queries answer about it. For structs, the field list goes to lookups that return a
 * field or null, and the results are compared by display name. A separate test compares the source
 * positions reported for a field under its different marks. For enums, three yes-or-no questions
 * are asked of the whole declaration. A new model is built for each table row, so rows share no
 * state and their order does not matter.
 */
#include "derive/prop.h"

#include <gtest/gtest.h>

#include <string>

#include "expand_support.h"

namespace marrowkit::derive {
namespace {

using testing::model_of;
using testing::where;

// Turns a lookup result into text that a table row can hold. Null becomes "-", which no field here
// is called, and a tuple field shows its index, so the first field of `(#[from] E, Backtrace)`
// reads "0".
std::string name_of(const Field* field) { return field == nullptr ? "-" : field->member.display(); }

TEST(FieldRolesTest, RolesOfAFieldList) {
  struct Case {
    const char* fields;
    const char* source;
    const char* from;
    const char* backtrace;
    const char* distinct_backtrace;
  };
  // clang-format off
  const Case cases[] = {
      {"{ a: u8 }",                                             "-",      "-", "-", "-"},
      {"{ a: u8, source: E }",                                  "source", "-", "-", "-"},
      {"{ #[source] cause: E, source: E }",                     "cause",  "-", "-", "-"},
      {"{ source: E, #[source] cause: E }",                     "cause",  "-", "-", "-"},  // a mark beats a name
      {"{ #[from] a: E }",                                      "a",      "a", "-", "-"},
      {"{ #[from] a: E, #[source] b: E }",                      "a",      "a", "-", "-"},  // the earlier one
      {"{ #[source] a: E, #[from] b: E }",                      "a",      "b", "-", "-"},
      {"{ r#source: E }",                                       "-",      "-", "-", "-"},  // the name as written
      {"{ source: Option<E> }",                                 "source", "-", "-", "-"},
      {"(E, u8)",                                               "-",      "-", "-", "-"},
      {"(#[source] E, u8)",                                     "0",      "-", "-", "-"},
      {"{ a: u8, trace: Backtrace }",                           "-",      "-", "trace", "trace"},
      {"{ trace: std::backtrace::Backtrace }",                  "-",      "-", "trace", "trace"},
      {"{ trace: Backtrace<> }",                                "-",      "-", "trace", "trace"},
      {"{ trace: <X as Y>::Backtrace }",                        "-",      "-", "trace", "trace"},
      {"{ trace: Option<Backtrace> }",                          "-",      "-", "-", "-"},
      {"{ trace: Box<Backtrace> }",                             "-",      "-", "-", "-"},
      {"{ trace: &Backtrace }",                                 "-",      "-", "-", "-"},
      {"{ trace: Backtrace<u8> }",                              "-",      "-", "-", "-"},
      {"{ trace: backtrace }",                                  "-",      "-", "-", "-"},
      {"{ trace: $($(std::backtrace::Backtrace)) }",            "-",      "-", "trace", "trace"},
      {"{ trace: $(Option<Backtrace>) }",                       "-",      "-", "-", "-"},
      {"{ #[backtrace] trace: Option<Backtrace> }",             "-",      "-", "trace", "trace"},
      {"{ first: Backtrace, #[backtrace] second: Backtrace }",  "-",      "-", "second", "second"},
      {"{ #[from] #[backtrace] source: E }",                    "source", "source", "source", "-"},
      {"{ #[from] source: E, trace: Backtrace }",               "source", "source", "trace", "trace"},
      {"(#[from] E, Backtrace)",                                "0",      "0", "1", "1"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // A tuple struct needs a closing semicolon and a braced one does not: `(E, u8)` becomes
    // `struct S (E, u8);`, while `{ a: u8 }` gets nothing added.
    const std::string source = std::string("struct S ") + c.fields + (c.fields[0] == '(' ? ";" : "");
    testing::Model m = model_of(source);
    // The accessors below need a parsed input, so a declaration that fails to parse ends the whole
    // test here, and later rows do not run.
    ASSERT_TRUE(m.input.has_value()) << source;
    const Vec<Field>& fields = m.as_struct().fields;
    // The rows expect the first field marked `#[source]` or `#[from]` to win, and a field plainly
    // named `source` to count when there is no mark. Tuple position alone gives no source, so `(E,
    // u8)` yields "-".
    EXPECT_EQ(name_of(source_field(fields)), c.source) << source;
    EXPECT_EQ(name_of(from_field(fields)), c.from) << source;
    // Without a mark, the type must itself be a path ending in `Backtrace`, with no generic
    // arguments or empty ones; `Option<Backtrace>` and `&Backtrace` do not count. A `#[backtrace]`
    // mark accepts other types and beats an earlier field that matches by type.
    EXPECT_EQ(name_of(backtrace_field(fields)), c.backtrace) << source;
    // Differs from the line above in one row: with `#[from] #[backtrace] source: E` the backtrace
    // field is also the source, so no distinct one exists and "-" is expected.
    EXPECT_EQ(name_of(distinct_backtrace_field(fields)), c.distinct_backtrace) << source;
  }
}

// Covers the order of preference for the span: field `a` has both marks and uses the one of
// `#[source]`, `b` has just `#[from]` and uses that, and the unmarked third field falls back to
// its name.
TEST(FieldRolesTest, SourceSpan) {
  const std::string source = "struct S { #[source] #[from] a: E, #[from] b: E, source: E, c: E }";
  testing::Model m = model_of(source);
  ASSERT_TRUE(m.input.has_value());
  const Vec<Field>& fields = m.as_struct().fields;
  EXPECT_EQ(source_span(fields[0]), fields[0].attrs.source.span);
  EXPECT_EQ(source_span(fields[1]), fields[1].attrs.from.span);
  // Searching with the trailing `b` skips the earlier `#[from]` on `a`. The match is at offset 35
  // and `#[from]` is 7 characters long, so the expected text is "1:35-1:42", with the end
  // exclusive.
  const size_t from_b = source.find("#[from] b");  // the whole attribute
  EXPECT_EQ(where(m.cx(), source_span(fields[1])),
            "1:" + std::to_string(from_b) + "-1:" + std::to_string(from_b + 7));
  // The word `source` also occurs inside the attribute on `a`, so index 1, counting from zero,
  // picks the field's own name.
  EXPECT_EQ(where(m.cx(), source_span(fields[2])), where(m.lexed, "source", 1));
}

TEST(FieldRolesTest, EnumQuestions) {
  struct Case {
    const char* declaration;
    bool has_source;
    bool has_backtrace;
    bool has_display;
  };
  // clang-format off
  const Case cases[] = {
      {"enum E {}",                                                       false, false, true},
      {"enum E { A, B }",                                                 false, false, false},
      {"#[error(\"x\")] enum E { A, B }",                                 false, false, true},
      {"#[error(transparent)] enum E { A(X) }",                           true,  false, true},
      {"#[error(fmt = f)] enum E { A }",                                  false, false, true},
      {"enum E { #[error(\"a\")] A, B }",                                 false, false, true},
      {"enum E { #[error(fmt = f)] A, B }",                               false, false, true},
      {"enum E { #[error(transparent)] A(X), #[error(transparent)] B(Y) }", true, false, true},
      {"enum E { #[error(transparent)] A(X), B }",                        true,  false, false},
      {"enum E { A { source: X }, B }",                                   true,  false, false},
      {"enum E { A(#[from] X), B(Backtrace) }",                           true,  true,  false},
      {"enum E { A { #[backtrace] t: Option<Backtrace> } }",              false, true,  false},
  };
  // clang-format on
  for (const Case& c : cases) {
    testing::Model m = model_of(c.declaration);
    ASSERT_TRUE(m.input.has_value()) << c.declaration;
    const Enum& e = m.as_enum();
    // One variant with a source is enough, and a transparent variant counts as having one without
    // any mark on its field.
    EXPECT_EQ(has_source(e), c.has_source) << c.declaration;
    EXPECT_EQ(has_backtrace(e), c.has_backtrace) << c.declaration;
    // An `#[error]` on the enum or a message or `fmt` on one variant suffices, so `#[error("a")]
    // A, B` is true. Transparent variants count just when all of them are transparent: with a
    // plain `B` beside one the answer is false. An empty enum is true.
    EXPECT_EQ(has_display(e), c.has_display) << c.declaration;
  }
}

}  // namespace
}  // namespace marrowkit::derive
