/*
 * Runs `validate` over one-line Rust declarations and checks which ones it turns down, with what
 * message and at what place. Each declaration goes through `model_of`, and the resulting model's
 * input is what `validate` judges. A rejected row must match on the whole message and on the exact
 * range underlined, which `place_in` works out from the row's own text so that no column is
 * written by hand. Rows holding several problems also pin the order of the checks, since just one
 * message can match. The accepted list holds the near misses of the same rules.
 */
#include "derive/valid.h"

#include <gtest/gtest.h>

#include <string>

#include "expand_support.h"

namespace marrowkit::derive {
namespace {

using testing::place_of;

using testing::model_of;

// "1:begin-1:end" of the n-th occurrence of `covered` in a one-line source.
std::string place_in(std::string_view source, std::string_view covered, size_t nth) {
  // Offsets count from 0 and the end is exclusive. In `struct S { #[from] a: E, #[from] b: E }`
  // the first `#[from]` is at 11; with `nth` 1 the search resumes at 12 and finds the second at
  // 25, which gives "1:25-1:32".
  size_t at = source.find(covered);
  // The test against `npos` has to stop the loop: `npos + 1` wraps to 0, so another search would
  // start over at the front and return an earlier occurrence as if it were the n-th. Stepping by
  // one character rather than by the length of `covered` means overlapping occurrences count too.
  for (size_t i = 0; i < nth && at != std::string_view::npos; ++i) at = source.find(covered, at + 1);
  // A row whose `covered` text is misspelled, or whose `nth` is too high, is a mistake in the
  // table and is reported as such. `ADD_FAILURE` is used because the fatal assertions of
  // GoogleTest need a function that returns void.
  if (at == std::string_view::npos) {
    ADD_FAILURE() << "`" << covered << "` number " << nth << " is not in: " << source;
    return "";
  }
  // The line number is fixed at 1, so a declaration in the table must not contain a newline. The
  // columns are byte offsets, which equal character columns as long as the rows stay ASCII.
  return "1:" + std::to_string(at) + "-1:" + std::to_string(at + covered.size());
}

// One row of `REJECTED`. It is an aggregate filled by position, so a new member belongs at the end
// with a default, or else the existing rows shift.
struct RejectCase {
  // Must parse into a model even though it is invalid for the derive; a row that fails earlier
  // stops the test before `validate` is reached.
  const char* declaration;
  // The complete message, compared for equality, so a change of wording in the validator has to be
  // repeated here.
  const char* message;
  // Searched for verbatim, spaces included. For a transparent struct with the wrong number of
  // fields it is the attribute alone, but for a variant it is the whole variant with its
  // attributes, as in `#[error(transparent)] A(X, Y)`.
  const char* covered;  // the text the error underlines
  // Counts from 0, and rows that leave it out mean the first occurrence. The duplicate rows pass 1
  // because the error belongs on the repeated attribute, not on the one that was there first.
  size_t nth = 0;       // which occurrence of it
};

// Shared by the rows that put a display attribute on a field, be it a format string or `fmt =
// ...`, in a struct or in a variant.
const char NOT_ON_FIELD[] =
    "not expected here; the #[error(...)] attribute belongs on top of a struct or an enum variant";
// Expected at the field's whole type, not at the lifetime inside it: for `Box<Cow<'a, str>>` the
// range starts at `Box`. The two literals join into one string, so the space that ends the first
// is part of the message.
const char NON_STATIC[] =
    "non-static lifetimes are not allowed in the source of an error, because std::error::Error requires "
    "the source is dyn Error + 'static";

// clang-format off
const RejectCase REJECTED[] = {
    // On a struct, an enum or a variant.
    {"#[from] #[error(\"x\")] struct S { a: E }",             "not expected here; the #[from] attribute belongs on a specific field", "#[from]"},
    {"#[source] struct S;",                                  "not expected here; the #[source] attribute belongs on a specific field", "#[source]"},
    {"#[backtrace] struct S;",                               "not expected here; the #[backtrace] attribute belongs on a specific field", "#[backtrace]"},
    {"enum E { #[from] A(X) }",                              "not expected here; the #[from] attribute belongs on a specific field", "#[from]"},
    {"#[backtrace] enum E { #[error(\"a\")] A }",            "not expected here; the #[backtrace] attribute belongs on a specific field", "#[backtrace]"},
    {"#[error(transparent)] #[error(\"x\")] struct S(E);",   "cannot have both #[error(transparent)] and a display attribute", "#[error(\"x\")]"},
    {"#[error(transparent)] #[error(fmt = f)] struct S(E);", "cannot have both #[error(transparent)] and #[error(fmt = ...)]", "#[error(fmt = f)]"},
    {"#[error(\"x\")] #[error(fmt = f)] enum E { A }",       "cannot have both #[error(fmt = ...)] and a format arguments attribute", "#[error(\"x\")]"},
    {"enum E { #[error(fmt = f)] #[error(\"x\")] A }",       "cannot have both #[error(fmt = ...)] and a format arguments attribute", "#[error(\"x\")]"},
    // Fields.
    {"struct S { #[from] a: E, #[from] b: E }",              "duplicate #[from] attribute", "#[from]", 1},
    {"struct S { #[source] a: E, #[source] b: E }",          "duplicate #[source] attribute", "#[source]", 1},
    {"struct S { #[backtrace] a: B, #[backtrace] b: B }",    "duplicate #[backtrace] attribute", "#[backtrace]", 1},
    {"#[error(\"x\")] struct S { #[error(transparent)] a: E }",
                                                             "#[error(transparent)] needs to go outside the enum or struct, not on an individual field", "#[error(transparent)]"},
    {"struct S { #[from] a: A, #[source] b: B }",            "#[from] is only supported on the source field, not any other field", "#[from]"},
    {"struct S { #[source] b: B, #[from] a: A }",            "#[from] is only supported on the source field, not any other field", "#[from]"},
    {"struct S { #[from] source: E, extra: u8 }",            "deriving From requires no fields other than source and backtrace", "#[from]"},
    {"struct S { #[from] #[backtrace] source: E, trace: Backtrace }",
                                                             "deriving From requires no fields other than source and backtrace", "#[from]"},
    {"struct S { #[from] source: E, #[backtrace] a: B, trace: Backtrace }",
                                                             "deriving From requires no fields other than source and backtrace", "#[from]"},
    {"enum E { A(#[from] X, u8) }",                          "deriving From requires no fields other than source and backtrace", "#[from]"},
    {"struct S<'a> { #[source] inner: &'a E }",              NON_STATIC, "&'a E"},
    {"struct S<'a> { #[source] inner: Box<Cow<'a, str>> }",  NON_STATIC, "Box<Cow<'a, str>>"},
    {"struct S<'a> { #[from] inner: Option<Cow<'a, str>> }", NON_STATIC, "Option<Cow<'a, str>>"},
    {"struct S<'a> { #[source] inner: a::Ref<'a> }",         NON_STATIC, "a::Ref<'a>"},
    {"struct S<'a> { #[source] inner: Box<&'a E> }",         NON_STATIC, "Box<&'a E>"},
    {"struct S<'a> { #[source] inner: $(Box<&'a E>) }",      NON_STATIC, "(Box<&'a E>)"},  // the group's span
    {"struct S { #[error(\"x\")] a: u8 }",                   NOT_ON_FIELD, "#[error(\"x\")]"},
    {"struct S { #[error(fmt = f)] a: u8 }",                 NOT_ON_FIELD, "#[error(fmt = f)]"},
    {"enum E { #[error(\"a\")] A { #[error(\"b\")] b: u8 } }", NOT_ON_FIELD, "#[error(\"b\")]"},
    // Transparent and fmt.
    {"#[error(transparent)] struct S(A, B);",                "#[error(transparent)] requires exactly one field", "#[error(transparent)]"},
    {"#[error(transparent)] struct S;",                      "#[error(transparent)] requires exactly one field", "#[error(transparent)]"},
    {"enum E { #[error(transparent)] A(X, Y) }",             "#[error(transparent)] requires exactly one field", "#[error(transparent)] A(X, Y)"},
    {"#[error(transparent)] enum E { #[doc = \"d\"] A }",    "#[error(transparent)] requires exactly one field", "#[doc = \"d\"] A"},
    {"#[error(transparent)] struct S(#[source] E);",         "transparent error struct can't contain #[source]", "#[source]"},
    {"enum E { #[error(transparent)] A(#[source] X) }",      "transparent variant can't contain #[source]", "#[source]"},
    {"#[error(fmt = f)] struct S;",                          "#[error(fmt = ...)] is only supported in enums; for a struct, handwrite your own Display impl", "#[error(fmt = f)]"},
    // Enum displays.
    {"enum E { #[error(\"a\")] A, B }",                      "missing #[error(\"...\")] display attribute", "B"},
    {"enum E { #[error(\"a\")] A, #[doc = \"d\"] B(u8) }",   "missing #[error(\"...\")] display attribute", "#[doc = \"d\"] B(u8)"},
    {"enum E { #[error(transparent)] A(X), #[error(fmt = f)] B, C }",
                                                             "missing #[error(\"...\")] display attribute", "C"},
    // Only the first problem met is reported.
    {"#[from] #[source] struct S;",                          "not expected here; the #[from] attribute belongs on a specific field", "#[from]"},
    {"#[source] #[error(transparent)] struct S;",            "not expected here; the #[source] attribute belongs on a specific field", "#[source]"},
    {"#[error(transparent)] #[error(fmt = f)] struct S;",    "cannot have both #[error(transparent)] and #[error(fmt = ...)]", "#[error(fmt = f)]"},
    {"#[error(transparent)] struct S(A, #[from] B, #[from] C);",
                                                             "#[error(transparent)] requires exactly one field", "#[error(transparent)]"},
    {"#[error(fmt = f)] struct S { #[from] a: A, #[from] b: B }",
                                                             "#[error(fmt = ...)] is only supported in enums; for a struct, handwrite your own Display impl", "#[error(fmt = f)]"},
    {"struct S { #[error(\"x\")] a: E, #[from] b: E, #[from] c: E }",
                                                             "duplicate #[from] attribute", "#[from]", 1},
    {"struct S { #[from] #[source] a: E, #[from] #[source] b: E }",
                                                             "duplicate #[from] attribute", "#[from]", 1},
    {"struct S { #[from] a: A, #[source] b: B, c: u8 }",     "#[from] is only supported on the source field, not any other field", "#[from]"},
    {"struct S<'a> { #[from] a: &'a A, c: u8 }",             "deriving From requires no fields other than source and backtrace", "#[from]"},
    {"enum E { #[error(\"a\")] A, B(#[from] X, #[from] Y) }", "duplicate #[from] attribute", "#[from]", 1},
    {"enum E { #[error(\"a\")] A, B, C(#[from] X, #[from] Y) }", "missing #[error(\"...\")] display attribute", "B"},
};
// clang-format on

TEST(ValidateTest, RejectsWithMessageAtSpan) {
  // The fatal assertions below end the whole test at the first bad row, while the `EXPECT_EQ`
  // checks let the remaining rows run. Each one prints the declaration, as the row has no other
  // name.
  for (const RejectCase& c : REJECTED) {
    testing::Model m = model_of(c.declaration);
    // Fatal because the next statement dereferences `m.input`.
    ASSERT_TRUE(m.input.has_value()) << c.declaration;
    syntax::Status status = validate(*m.input);
    // Fatal because the checks that follow read `status.error()`, which has a meaning only for a
    // failed status.
    ASSERT_FALSE(status.ok()) << c.declaration;
    // Equality is what pins the order of the checks. With `A, B(#[from] X, #[from] Y)` the
    // duplicate on B is expected ahead of its missing display, but with `A, B, C(#[from] X,
    // #[from] Y)` the missing display on B comes ahead of the duplicate on C: variants are taken
    // in turn, attributes before display.
    EXPECT_EQ(status.error().message, c.message) << c.declaration;
    // Spans are resolved through the context of the same model, so `m` has to live until this
    // comparison is done.
    EXPECT_EQ(place_of(m.cx(), status.error()), place_in(c.declaration, c.covered, c.nth)) << c.declaration;
  }
}

// Many rows sit just across the line from a rejected one. `Wrap<'a>::Inner` and `[&'a E; 1]` pass
// where `a::Ref<'a>` and `Box<&'a E>` do not. A transparent variant alone does not oblige its
// siblings to have a display, whereas one `#[error("a")]` or `fmt` variant does, unless the enum
// itself carries the attribute.
TEST(ValidateTest, Accepts) {
  // clang-format off
  const char* const accepted[] = {
      "struct S;",
      "#[error(\"x\")] struct S { #[from] source: E, backtrace: Backtrace }",
      "struct S { #[from] source: E, #[backtrace] trace: Option<Backtrace> }",
      "struct S { #[from] #[backtrace] source: E }",
      "struct S { #[from] #[source] a: E }",
      "struct S(#[from] E, std::backtrace::Backtrace);",
      "#[error(transparent)] struct S(E);",
      "#[error(transparent)] struct S { #[from] a: E }",
      "enum E { #[error(fmt = f)] A, #[error(fmt = g::h)] B(u8) }",
      "#[error(fmt = f)] enum E { A, B(u8) }",
      "#[error(\"x\")] enum E { A, #[error(transparent)] B(X) }",
      "#[error(transparent)] enum E { A(X), B { b: Y } }",
      "enum E { A, B }",                  // nothing to display: the author writes Display
      "enum E { #[error(transparent)] A(X), B(u8) }",
      "enum E {}",
      "struct S<'a> { #[source] a: &'static E }",
      "struct S<'a> { #[source] a: &E }",
      "struct S<'a> { #[source] a: Box<dyn Error + 'a> }",
      "struct S<'a> { #[source] a: Cow<'static, str> }",
      "struct S<'a> { #[source] a: Wrap<'a>::Inner }",   // only the last segment counts
      "struct S<'a> { #[source] a: [&'a E; 1] }",
      "struct S<'a> { source: &'a E }",   // a source by name is not checked
  };
  // clang-format on
  for (const char* declaration : accepted) {
    testing::Model m = model_of(declaration);
    // A row that does not parse would prove nothing about `validate`, and the dereference below
    // needs a value.
    ASSERT_TRUE(m.input.has_value()) << declaration;
    syntax::Status status = validate(*m.input);
    // Not fatal, so one run lists every declaration that is wrongly rejected, each with the
    // message that names the rule responsible.
    EXPECT_TRUE(status.ok()) << declaration << "\n  " << (status.ok() ? "" : status.error().message);
  }
}

}  // namespace
}  // namespace marrowkit::derive
