/*
 * Checks expand_shorthand, which turns field references inside a display format string into local
 * names and records what those locals are bound to. A Fixture lexes the format, the arguments and
 * the field names into one context, run() rewrites the display record in place, and the tests then
 * read back the literal, the bindings, the field traits and the flags. Further tests cover the
 * spans of the new tokens, the escaping of the new literal, malformed strings, the ambiguity error
 * for tuples, and the two scanners take_int and take_ident.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "derive/fmt.h"
#include "derive/values.h"
#include "syntax/literal.h"
#include "test_support.h"

namespace marrowkit::derive {
namespace {

using testing::lex_source;
using testing::Lexed;
using testing::text_of;
using testing::where;

// A display record over `format` and `arguments`, and the fields named by
// `members` ("path code", "0 1", or "" for none), all lexed into one Context.
struct Fixture {
  // Has to stay the first member: members are initialised in declaration order, and both streams
  // below are made by calling lex_more on it.
  Lexed lexed;
  TokenStream arguments;
  TokenStream member_tokens;
  Display display;
  Vec<Field> fields;
  ContainerKind kind = ContainerKind::UnitStruct;

  Fixture(std::string_view format, std::string_view args, std::string_view members)
      : lexed(lex_source(format)), arguments(lexed.lex_more(args)), member_tokens(lexed.lex_more(members)) {
    display.format = *lexed.slice().first_tree();
    display.arguments = arguments;
    // A literal token becomes a numbered field and another token a named one. The last token
    // decides the kind, so "x 0" ends as TupleStruct, while an empty list keeps the UnitStruct
    // default.
    for (const Token& token : member_tokens.slice()) {
      Field field;
      if (token.is_literal()) {
        field.member =
            MemberUnraw::unnamed(static_cast<uint32_t>(std::stoul(std::string(token.text))), token.span);
        kind = ContainerKind::TupleStruct;
      } else {
        field.member = MemberUnraw::named(IdentUnraw(token));
        kind = ContainerKind::NamedStruct;
      }
      fields.push_back(std::move(field));
    }
  }

  syntax::Status run() { return expand_shorthand(display, fields, kind, lexed.context()); }
  // Decodes the literal, so that the table compares string values and not escapes. A token that is
  // no string literal yields a marker text, which makes the comparison fail with a readable
  // message.
  std::string format_value() const {
    return syntax::string_literal_value(display.format.text).value_or("<not a string>");
  }
};

// Writes the bindings in their stored order, which the table expects to be the order of first use.
// A binding with an empty value prints as its name and " = ", as in "earlier = ".
std::string bindings_of(const Display& display) {
  std::string out;
  for (const auto& [name, value] : display.bindings) {
    if (!out.empty()) out += "; ";
    out += std::string(name.text) + " = " + text_of(value);
  }
  return out;
}

std::string traits_of(const Display& display) {
  // Indexed by the numeric value of Trait, so the names have to stand in the order of its
  // enumerators. A new or moved enumerator needs the same change here.
  static constexpr const char* NAMES[] = {"Debug",   "Display", "Octal",    "LowerHex", "UpperHex",
                                          "Pointer", "Binary",  "LowerExp", "UpperExp"};
  std::string out;
  // The expected strings follow the field index and then the trait, not the order of use: "{x}
  // {x:?} {x}" meets Display first but lists "0 Debug, 0 Display".
  for (const auto& [index, trait] : display.field_traits) {
    if (!out.empty()) out += ", ";
    out += std::to_string(index) + " " + NAMES[static_cast<size_t>(trait)];
  }
  return out;
}

// The expected local names show how a reference is bound. Without a colon it is `__display_x` and
// goes through as_display(). With a colon, even an empty spec as in `{x:}`, it is `__field_x` and
// binds the field itself, and `:p` gives `__pointer_x`, wrapped in Var. Names taken by explicit
// arguments are avoided with further underscores: if `__field_y` and `___field_y` are both
// arguments, the local becomes `____field_y`.
struct RewriteCase {
  const char* format;
  const char* args;
  const char* members;
  const char* expected;
  const char* bindings;
  const char* traits;
  const char* flags;  // w: uses_write_macro, a: uses_display_adapter, s: displays_self
};

// clang-format off
const RewriteCase REWRITES[] = {
    {R"("cannot open {path}: code {code:#x}, again {path}")", "", "path code",
     "cannot open {__display_path}: code {__field_code:#x}, again {__display_path}",
     "__display_path = path . as_display ( ); __field_code = code", "0 Display, 1 LowerHex", "wa"},
    {R"("plain")",                  "",                    "x",      "plain",               "", "", ""},
    {R"("}}")",                     "",                    "x",      "}}",                  "", "", "w"},
    {R"("{{x}} {{")",               "",                    "x",      "{{x}} {{",            "", "", "w"},
    {R"("{} {:?} { x }")",          "",                    "x",      "{} {:?} { x }",       "", "", "w"},
    {R"("{r#type} {type}")",        "",                    "r#type", "{r#type} {__display_type}",
     "__display_type = r#type . as_display ( )", "0 Display", "wa"},
    {R"("{_} {_0}")",               "",                    "0",      "{_} {_0}",            "", "", "wa"},
    {R"("{x}")",                    ", x = 1",             "x",      "{x}",                 "", "", "w"},
    {R"("{y}")",                    ", __display_y = 1",   "y",      "{___display_y}",
     "___display_y = y . as_display ( )", "0 Display", "wa"},
    {R"("{y:?}")",                  ", __field_y = 1, ___field_y = 2", "y", "{____field_y:?}",
     "____field_y = y", "0 Debug", "w"},
    {R"("{x} {x:?} {x}")",          "",                    "x",      "{__display_x} {__field_x:?} {__display_x}",
     "__display_x = x . as_display ( ); __field_x = x", "0 Debug, 0 Display", "wa"},
    {R"("{x:>10} {x:}")",           "",                    "x",      "{__field_x:>10} {__field_x:}",
     "__field_x = x", "0 Display", "w"},
    {R"("{x:p}")",                  "",                    "x",      "{__pointer_x:p}",
     "__pointer_x = :: marrowkit :: __private21 :: Var ( x )", "0 Pointer", "w"},
    {R"("{a:x?}{b:#?}{c:08.3e}{d:o}{e:X}{f:b}{g:E}")", "", "a b c d e f g",
     "{__field_a:x?}{__field_b:#?}{__field_c:08.3e}{__field_d:o}{__field_e:X}{__field_f:b}{__field_g:E}",
     "__field_a = a; __field_b = b; __field_c = c; __field_d = d; __field_e = e; __field_f = f; __field_g = g",
     "0 Debug, 1 Debug, 2 LowerExp, 3 Octal, 4 UpperHex, 5 Binary, 6 UpperExp", "w"},
    {R"("{0} {1:?} {1:p}")",        "",                    "0 1",    "{__display0} {__field1:?} {__pointer1:p}",
     "__display0 = _0 . as_display ( ); __field1 = _1; __pointer1 = :: marrowkit :: __private21 :: Var ( _1 )",
     "0 Display, 1 Debug, 1 Pointer", "wa"},
    {R"("{0} {00}")",               "",                    "x",      "{0} {0}",             "", "", "wa"},
    {R"("{0}")",                    ", x = 1",             "0",      "{__display0}",
     "__display0 = _0 . as_display ( )", "0 Display", "wa"},
    {R"("{0}")",                    ", v",                 "x",      "{0}",                 "", "", "wa"},
    {R"("{0}")",                    ", v",                 "",       "{0}",                 "", "", "wa"},
    {R"("{4294967295:?}")",         "",                    "0",      "{4294967295:?}",      "", "", "w"},
    {R"("{self}")",                 "",                    "x",      "{self}",              "", "", "was"},
    {R"("{self:>8}")",              "",                    "x",      "{self:>8}",           "", "", "ws"},
    {R"("{self:?}")",               "",                    "x",      "{self:?}",            "", "", "w"},
    {R"("{nosuch}")",               "",                    "x",      "{nosuch}",            "", "", "wa"},
    {R"("{nosuch:?}")",             "",                    "x",      "{nosuch:?}",          "", "", "w"},
    // Names are read by the compiler's Unicode rules and compared as written.
    {R"("chemin {café}")",          "",                    "café",   "chemin {__display_café}",
     "__display_café = café . as_display ( )", "0 Display", "wa"},
    {R"("{café}")",                 "",                    "caf",    "{café}",              "", "", "wa"},
    {R"("{col·lecció:?} {名前}")",  "",                    "col·lecció 名前",
     "{__field_col·lecció:?} {__display_名前}",
     "__field_col·lecció = col·lecció; __display_名前 = 名前 . as_display ( )", "0 Debug, 1 Display", "wa"},
    {"\"{e\u0301} {\u0301e} {€e}\"",  "",               "e",      "{e\u0301} {\u0301e} {€e}", "", "", "wa"},
    {R"(r"a\b{x}")",                "",                    "x",      "a\\b{__display_x}",
     "__display_x = x . as_display ( )", "0 Display", "wa"},
    // Of two fields with one name the first is bound, among few fields and
    // among as many as are sorted by name, a raw name by its unraw form.
    {R"("{x:?}")",                  "",                    "x y x",  "{__field_x:?}",       "__field_x = x", "0 Debug", "w"},
    {R"("{a:?} {i:?} {j:?} {z}")",  "",                    "a b c d e f g h i a r#j",
     "{__field_a:?} {__field_i:?} {__field_j:?} {z}", "__field_a = a; __field_i = i; __field_j = j",
     "0 Debug, 8 Debug, 10 Debug", "wa"},
};
// clang-format on

TEST(ExpandShorthand, RewritesFieldReferences) {
  // Rows that look like references but name no field keep their placeholder. An explicit argument
  // wins over a field, so `{x}` with `x = 1` is left alone. Numbers are parsed and written back,
  // so `{00}` becomes `{0}`, and 4294967295, the largest 32-bit value, is still accepted. In the
  // eleven-field row `a` is held at 0 and 9 and resolves to 0, while `r#j` is found as `j` at 10.
  for (const RewriteCase& c : REWRITES) {
    Fixture f(c.format, c.args, c.members);
    const syntax::Status status = f.run();
    ASSERT_TRUE(status.ok()) << c.format << ": " << status.error().message;
    EXPECT_EQ(f.format_value(), c.expected) << c.format;
    EXPECT_EQ(bindings_of(f.display), c.bindings) << c.format;
    EXPECT_EQ(traits_of(f.display), c.traits) << c.format;
    // The letters are added in the fixed order w, a, s, and the table has to spell them that way.
    // An unknown name such as `{nosuch}` still sets the adapter flag, whereas `{nosuch:?}` does
    // not, nor does `{x}` when `x` is an explicit argument.
    std::string flags;
    if (f.display.uses_write_macro) flags += 'w';
    if (f.display.uses_display_adapter) flags += 'a';
    if (f.display.displays_self) flags += 's';
    EXPECT_EQ(flags, c.flags) << c.format;
  }
}

// The literal captures the locals the body binds at the call site, so it
// resolves there too; its location stays the user's.
TEST(ExpandShorthand, TheNewLiteralIsAnOrdinaryStringAtTheOldLocation) {
  Fixture f(R"(r#"say "{x}""#)", "", "x");
  // Saved before run(), which replaces the span of the format token.
  const SpanId literal_span = f.display.format.span;
  ASSERT_TRUE(f.run().ok());
  EXPECT_EQ(f.display.format.text, syntax::string_literal_text("say \"{__display_x}\""));
  const SpanEntry& span = f.lexed.context().spans.entry(f.display.format.span);
  // A ResolvedAt entry combines two spans: `a` gives the location and `b` the place where names
  // are resolved.
  EXPECT_EQ(span.origin, SpanOrigin::ResolvedAt);
  EXPECT_EQ(span.a, literal_span);
  EXPECT_TRUE(span.b.is_call_site());
  EXPECT_TRUE(f.display.format.is_literal());

  // Without placeholders nothing is captured: the literal keeps its span.
  Fixture plain(R"("plain")", "", "x");
  const SpanId plain_span = plain.display.format.span;
  ASSERT_TRUE(plain.run().ok());
  EXPECT_EQ(plain.display.format.span, plain_span);
}

// The new literal is the ordinary literal of its value, escapes in one form
// whatever the source wrote, and a literal already in that form stays as it is.
TEST(ExpandShorthand, TheNewLiteralEscapesItsValueInOneForm) {
  // Both texts are source spellings, quotes included, because this test compares the token text
  // and not the decoded value.
  struct EscapeCase {
    const char* format;
    const char* text;
  };
  const EscapeCase cases[] = {
      {R"("tab\t{x}\n")", R"("tab\t{__display_x}\n")"},
      {R"("\x01\u{7f} {x}")", R"("\x01\x7f {__display_x}")"},
      {R"("quote \" and \\ {x}")", R"("quote \" and \\ {__display_x}")"},
      {"\"caf\xC3\xA9 \\u{202e} {x}\"", "\"caf\xC3\xA9 \\u{202e} {__display_x}\""},
      {R"(r"a\b {x}")", R"("a\\b {__display_x}")"},
      {"\"line \\\n    continued {x}\"", R"("line continued {__display_x}")"},
      {R"("no placeholder, {{ }}")", R"("no placeholder, {{ }}")"},
      {R"("a\tb")", R"("a\tb")"},
      {R"("a\x41")", R"("aA")"},
      {R"(r"raw")", R"("raw")"},
  };
  for (const EscapeCase& c : cases) {
    Fixture f(c.format, "", "x");
    ASSERT_TRUE(f.run().ok()) << c.format;
    EXPECT_EQ(f.display.format.text, c.text) << c.format;
  }
}

TEST(ExpandShorthand, BindingsCarryTheLiteralSpanAndTheFieldsResolution) {
  Fixture f(R"("{x} {y:p}")", "", "x y");
  const SpanId literal_span = f.display.format.span;
  ASSERT_TRUE(f.run().ok());
  ASSERT_EQ(f.display.bindings.size(), 2u);
  const SpanTable& spans = f.lexed.context().spans;

  // The locals and the adapter call are the derive's names: at the literal,
  // resolved at the call site.
  const SpanId derived = f.display.format.span;
  // The span is read after run(), so it is the new literal's: located at the old literal and
  // resolved at the call site. The generated tokens below are compared with it.
  EXPECT_EQ(spans.entry(derived).a, literal_span);
  EXPECT_TRUE(spans.entry(derived).b.is_call_site());
  const auto& [display_name, display_value] = f.display.bindings[0];
  EXPECT_EQ(display_name.span, derived);
  const Vec<Token>& value = display_value.entries();
  // The empty call parentheses count as one entry, which makes four with the field, the dot and
  // the method name.
  ASSERT_EQ(value.size(), 4u);  // x . as_display ()
  const SpanEntry& field = spans.entry(value[0].span);
  EXPECT_EQ(field.origin, SpanOrigin::ResolvedAt);
  EXPECT_EQ(field.a, literal_span);
  // The field token is located at the literal but resolved where the field was declared. The
  // remaining tokens of the value share the literal's new span.
  EXPECT_EQ(field.b, f.fields[0].member.span());
  for (size_t i = 1; i < value.size(); ++i) EXPECT_EQ(value[i].span, derived) << value[i].text;

  const auto& [pointer_name, pointer_value] = f.display.bindings[1];
  EXPECT_EQ(pointer_name.span, derived);
  // In `:: marrowkit :: __private21 :: Var ( y )` just `y` takes its resolution from the field.
  // The path and the parentheses have the plain call-site span, unlike the as_display() tokens
  // above.
  for (const Token& token : pointer_value.entries()) {
    if (token.is_ident("y")) {
      EXPECT_EQ(spans.entry(token.span).b, f.fields[1].member.span());
    } else {
      EXPECT_TRUE(token.span.is_call_site()) << token.text;
    }
  }
}

// The strings have an unclosed brace or a number one above the 32-bit maximum. Two of them start
// with a valid `{x}`, which proves that nothing is written until the whole string has been read.
// The status is still ok, and the write macro flag is set while the adapter flag is not.
TEST(ExpandShorthand, MalformedStringsLeaveTheRecordUnrewritten) {
  for (const char* format : {R"("abc {")", R"("{x")", R"("{x} {4294967296}")", R"("{x} {y")"}) {
    Fixture f(format, "", "x 0");
    const Token before = f.display.format;
    // The record is filled beforehand with a trait and a binding that the format could not
    // produce, so clearing, replacing or adding to either would be noticed.
    f.display.field_traits = {{7, Trait::Binary}};
    f.display.bindings.emplace_back(Token::ident("earlier", SpanId::call_site()), TokenStream());
    ASSERT_TRUE(f.run().ok()) << format;
    EXPECT_EQ(f.display.format.text, before.text) << format;
    EXPECT_EQ(f.display.format.span, before.span) << format;
    EXPECT_TRUE(f.display.uses_write_macro) << format;
    EXPECT_FALSE(f.display.uses_display_adapter) << format;
    EXPECT_EQ(traits_of(f.display), "7 Binary") << format;
    EXPECT_EQ(bindings_of(f.display), "earlier = ") << format;
  }
}

// In a tuple `{1}` could mean field 1 or the explicit argument list, so a positional argument
// there is an error. The table above shows that `{0}` with `, v` passes for a named or a unit
// struct, and that a tuple with just the named argument `x = 1` is rewritten.
TEST(ExpandShorthand, NumbersAreAmbiguousInATupleWithAPositionalArgument) {
  struct Case {
    ContainerKind kind;
    const char* message;
  };
  const Case cases[] = {
      {ContainerKind::TupleStruct,
       "ambiguous reference to positional arguments by number in a tuple struct; change this to a named "
       "argument"},
      {ContainerKind::TupleVariant,
       "ambiguous reference to positional arguments by number in a tuple variant; change this to a named "
       "argument"},
  };
  for (const Case& c : cases) {
    Fixture f(R"("{_0} {1}")", ", x = 1, value + 1, other", "0 1");
    // Replaces the kind chosen by the constructor, which does not produce TupleVariant.
    f.kind = c.kind;
    const Token before = f.display.format;
    const syntax::Status status = f.run();
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message, c.message);
    // The error covers the first positional argument, `value + 1`.
    EXPECT_EQ(status.error().start, testing::span_of(f.arguments, "value"));
    // Index 1 picks the `1` of `value + 1`, because the first one belongs to `x = 1`.
    EXPECT_EQ(status.error().end, testing::span_of(f.arguments, "1", 1));
    EXPECT_EQ(f.display.format.text, before.text);
    // On an error the record gets no bindings, just as its literal is unchanged.
    EXPECT_TRUE(f.display.bindings.empty());
  }
}

TEST(ExpandShorthand, TakeIntAndTakeIdentStopAtTheFirstCharacterOutsideTheirSet) {
  Str rest = "0123x";
  // Both functions return the longest matching prefix and move `rest` past it. With no match they
  // return an empty string and leave `rest` as it was, as the second take_int does at `x`.
  EXPECT_EQ(take_int(rest), "0123");
  EXPECT_EQ(rest, "x");
  EXPECT_EQ(take_int(rest), "");
  EXPECT_EQ(take_ident(rest), "x");
  EXPECT_EQ(rest, "");
  // Digits, underscores and non-ASCII letters such as `é` belong to an identifier. The currency
  // sign does not, so the scan stops before it without splitting the multi-byte character.
  rest = "a_1Zé€:?}";
  EXPECT_EQ(take_ident(rest), "a_1Zé");
  EXPECT_EQ(rest, "€:?}");
}

}  // namespace
}  // namespace marrowkit::derive
