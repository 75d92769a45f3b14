// Absurd but plausible input: nesting far beyond any real type, huge
// literals, wide enums and format strings. The derive must answer without
// exhausting the stack, with work that grows linearly with the input, and
// with a compile error that names the limit, at the token that crosses it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "derive/entry.h"
#include "syntax/parse.h"
#include "test_support.h"
#include "token/text_form.h"

namespace marrowkit {
namespace {

constexpr size_t DEEP = 100000;

std::string repeat(std::string_view piece, size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// What one expansion produced, and how much it made: output entries and text,
// and the spans it added to the call's table.
struct Expansion {
  TokenStream out;
  std::string text;
  uint32_t spans_made = 0;
};

Expansion expand(const testing::Lexed& lexed) {
  const uint32_t spans_before = lexed.context().spans.size();
  Expansion e;
  e.out = derive::derive_error(lexed.slice(), lexed.context());
  e.text = to_text(e.out);
  e.spans_made = lexed.context().spans.size() - spans_before;
  return e;
}

// The message of a leading compile error, or "" when the output has none.
std::string compile_error_message(const TokenStream& out) {
  const auto& t = out.entries();
  if (t.size() < 9 || !t[2].is_ident("core") || !t[5].is_ident("compile_error")) return "";
  return std::string(t[8].text);
}

// The source column where the output's compile error starts.
int error_column(const Expansion& e, const Context& cx) {
  if (e.out.empty()) return -1;
  const auto range = cx.spans.location(e.out.entries()[0].span);
  return range ? static_cast<int>(range->begin.column) : -1;
}

struct DeepCase {
  const char* id;
  const char* before;
  const char* opener;  // repeated DEEP times; each adds one level
  const char* inner;
  const char* closer;  // repeated DEEP times
  const char* after;
  const char* message;
};

constexpr std::string_view TYPE_LIMIT = "\"type nested too deeply: more than 256 levels\"";
constexpr std::string_view ARGS_LIMIT = "\"format arguments are nested too deeply\"";

constexpr DeepCase DEEP_CASES[] = {
    {"ParenthesizedType", "#[error(\"x\")] struct S(", "(", "u8", ")", ");", "type"},
    {"GenericArgument", "#[error(\"x\")] struct S(", "Box<", "u8", ">", ");", "type"},
    {"GenericArgumentInABound", "#[error(\"x\")] struct S<T: Tr<", "Tr<", "u8", ">", ">>(T);", "type"},
    {"Reference", "#[error(\"x\")] struct S(", "&", "u8", "", ");", "type"},
    {"Array", "#[error(\"x\")] struct S(", "[", "u8", "; 1]", ");", "type"},
    {"FnReturn", "#[error(\"x\")] struct S(", "fn() -> ", "u8", "", ");", "type"},
    {"FnSugarInABound", "#[error(\"x\")] struct S<T: Fn(", "Fn(", "u8", ")", ")>(T);", "type"},
    {"TraitObjectArgument", "#[error(\"x\")] struct S(", "dyn Tr<", "u8", ">", ");", "type"},
    {"QualifiedSelf", "#[error(\"x\")] struct S(", "<", "u8", ">::A", ");", "type"},
    {"WhereClause", "#[error(\"x\")] struct S<T>(T) where ", "(", "T", ")", ": Sized;", "type"},
    {"FmtPathArguments", "#[error(fmt = f::<", "Box<", "u8", ">", ">)] enum E { V }", "type"},
    {"FormatArgumentGroups", "#[error(\"{0}\", ", "(", "1", ")", ")] struct S(u8);", "args"},
};

// Test names print the case, not its bytes, so that they stay the same.
void PrintTo(const DeepCase& c, std::ostream* os) { *os << c.id; }

class DeepNestingTest : public ::testing::TestWithParam<DeepCase> {};

// Nesting past the limit gets one compile error naming it, at the first
// token beyond it, and nothing of the deep input is echoed back.
TEST_P(DeepNestingTest, EndsInACompileErrorAtTheLevelBeyondTheLimit) {
  const DeepCase& c = GetParam();
  const std::string source =
      std::string(c.before) + repeat(c.opener, DEEP) + c.inner + repeat(c.closer, DEEP) + c.after;
  const testing::Lexed lexed = testing::lex_source(source);
  const Expansion e = expand(lexed);
  EXPECT_EQ(compile_error_message(e.out), std::string_view(c.message) == "type" ? TYPE_LIMIT : ARGS_LIMIT);
  const size_t first_beyond = std::string_view(c.before).size() +
                              static_cast<size_t>(syntax::MAX_NESTING) * std::string_view(c.opener).size();
  EXPECT_EQ(error_column(e, lexed.context()), static_cast<int>(first_beyond));
  EXPECT_LT(e.out.entry_count(), 200u);
}

INSTANTIATE_TEST_SUITE_P(Limits, DeepNestingTest, ::testing::ValuesIn(DEEP_CASES),
                         [](const ::testing::TestParamInfo<DeepCase>& info) { return info.param.id; });

// Invisible groups, as macros produce them, nest around a field's type and
// around the path of `fmt = ...`; `$( ... )` stands for one.
TEST(LimitsTest, DeepInvisibleGroupsEndInACompileError) {
  struct Case {
    const char* before;
    const char* inner;
    const char* after;
  };
  const Case cases[] = {
      {"#[error(\"x\")] struct S(", "u8", ");"},
      {"#[error(fmt = ", "f", ")] enum E { V }"},
  };
  for (const Case& c : cases) {
    const std::string source =
        std::string(c.before) + repeat("$(", DEEP) + c.inner + repeat(")", DEEP) + c.after;
    const testing::Lexed lexed = testing::lex_with_invisible_groups(source);
    const Expansion e = expand(lexed);
    EXPECT_EQ(compile_error_message(e.out), TYPE_LIMIT) << c.before;
    // At the group one level too deep, whose span is its parenthesis.
    const size_t first_beyond =
        std::string_view(c.before).size() + 2 * static_cast<size_t>(syntax::MAX_NESTING) + 1;
    EXPECT_EQ(error_column(e, lexed.context()), static_cast<int>(first_beyond)) << c.before;
    EXPECT_LT(e.out.entry_count(), 200u) << c.before;
  }
}

// Deep or long input that needs no limit: tokens the derive only carries
// along, and lists it walks rather than recurses over.
TEST(LimitsTest, DeepOrLongInputWithoutALimitExpands) {
  constexpr size_t LONG = 10000;
  struct Case {
    const char* name;
    std::string source;
  };
  const Case cases[] = {
      {"deep groups in another attribute",
       "#[doc(" + repeat("(", DEEP) + repeat(")", DEEP) + ")] #[error(\"x\")] struct S;"},
      {"deep block in an array length",
       "#[error(\"x\")] struct S([u8; " + repeat("{", DEEP) + "1" + repeat("}", DEEP) + "]);"},
      {"long path in a named argument",
       "#[error(\"{x}\", x = a::" + repeat("b::", LONG) + "c)] struct S(u8);"},
      {"long if chain in a named argument",
       "#[error(\"{x}\", x = " + repeat("if a { 1 } else ", LONG) + "{ 2 })] struct S(u8);"},
      {"many generic arguments", "#[error(\"x\")] struct S(A<" + repeat("u8, ", LONG) + ">);"},
      {"many bounds", "#[error(\"x\")] struct S<T: " + repeat("A + ", LONG) + "B>(T);"},
      {"long restricted visibility", "#[error(\"x\")] pub(in " + repeat("a::", LONG) + "b) struct S;"},
      {"many attributes", "#[error(\"x\")] struct S { " + repeat("#[doc = \"x\"] ", LONG) + "a: u8 }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::Lexed lexed = testing::lex_source(c.source);
    const Expansion e = expand(lexed);
    EXPECT_EQ(compile_error_message(e.out), "");
    EXPECT_NE(e.text.find("Display for S"), std::string::npos);
  }
}

// Sources that grow with n, for checking that the work grows linearly.
struct WideCase {
  const char* id;
  size_t full;  // the size the check runs at
  std::string (*source)(size_t n);
};

std::string literal_of(size_t bytes) { return "#[error(\"" + std::string(bytes, 'a') + "\")] struct S;"; }

std::string placeholders(size_t n) {
  return "#[error(\"" + repeat("{a} {b:?} {a:x}", n / 3) + "\")] struct S { a: u8, b: u8 }";
}

std::string distinct_placeholders(size_t n) {
  std::string fields;
  std::string format;
  for (size_t i = 0; i < n; ++i) {
    fields += "f" + std::to_string(i) + ": u8, ";
    format += "{f" + std::to_string(i) + "}";
  }
  return "#[error(\"" + format + "\")] struct S { " + fields + "}";
}

// No `}` until the very end: each placeholder's spec runs to it.
std::string unclosed_placeholders(size_t bytes) {
  return "#[error(\"" + repeat("{a", bytes / 2) + "}\")] struct S { a: u8 }";
}

std::string variants(size_t n) {
  std::string body;
  for (size_t i = 0; i < n; ++i) body += "#[error(\"v{0}\")] V" + std::to_string(i) + "(u8), ";
  return "enum E { " + body + "}";
}

// Every variant's field type is looked up among as many type parameters.
std::string generic_variants(size_t n) {
  std::string params;
  std::string body;
  for (size_t i = 0; i < n; ++i) {
    params += "T" + std::to_string(i) + ", ";
    body += "#[error(\"{0}\")] V" + std::to_string(i) + "(T" + std::to_string(i) + "), ";
  }
  return "enum E<" + params + "> { " + body + "}";
}

std::string named_arguments(size_t n) {
  std::string format;
  std::string args;
  for (size_t i = 0; i < n; ++i) {
    format += "{x" + std::to_string(i) + "}";
    args += ", x" + std::to_string(i) + " = .a";
  }
  return "#[error(\"" + format + "\"" + args + ")] struct S { a: u8 }";
}

const WideCase WIDE_CASES[] = {
    {"OneMegabyteLiteral", 1 << 20, literal_of},
    {"HundredThousandPlaceholders", 100000, placeholders},
    {"DistinctFieldPlaceholders", 10000, distinct_placeholders},
    {"UnclosedPlaceholders", 1 << 18, unclosed_placeholders},
    {"TenThousandVariants", 10000, variants},
    {"GenericVariants", 2000, generic_variants},
    {"NamedArguments", 10000, named_arguments},
};

double ratio(size_t big, size_t small) { return small == 0 ? 0 : static_cast<double>(big) / small; }

void PrintTo(const WideCase& c, std::ostream* os) { *os << c.id; }

class WideInputTest : public ::testing::TestWithParam<WideCase> {};

// Four times the input makes at most four times the output, give or take the
// fixed part of it.
TEST_P(WideInputTest, WorkGrowsLinearly) {
  const WideCase& c = GetParam();
  const testing::Lexed quarter_lexed = testing::lex_source(c.source(c.full / 4));
  const testing::Lexed full_lexed = testing::lex_source(c.source(c.full));
  const Expansion quarter = expand(quarter_lexed);
  const Expansion full = expand(full_lexed);
  EXPECT_EQ(compile_error_message(full.out), "");
  EXPECT_LE(ratio(full.out.entry_count(), quarter.out.entry_count()), 4.2);
  EXPECT_LE(ratio(full.text.size(), quarter.text.size()), 4.2);
  EXPECT_LE(full.spans_made, 4 * quarter.spans_made + 16);
}

INSTANTIATE_TEST_SUITE_P(Limits, WideInputTest, ::testing::ValuesIn(WIDE_CASES),
                         [](const ::testing::TestParamInfo<WideCase>& info) { return info.param.id; });

}  // namespace
}  // namespace marrowkit
