// The messages of the derive, what each means and how to get past it. The
// fixed ones are named from the core's tables (derive/messages.def and
// syntax/messages.def); the others are written as the parsers compose them
// from what they expected. The core tests check that every row of the
// derive's table is explained here and that every example makes the derive
// report exactly its message.

#include <array>

#include "derive/messages.h"
#include "explain.h"
#include "syntax/messages.h"

namespace marrowkit::expand_tool {

namespace {

// The table stores the returned view, not a copy of the characters, so the text behind it has to
// live as long as the static table does. Taking the message from the derive's own table keeps an
// entry in step with what the derive reports when the wording changes.
std::string_view text(derive::Message message) { return derive::message_text(message); }
// Same name as the overload above, so rows read alike; the enum's type picks the table. Messages
// that the parsers compose from what they expected, such as "expected `=`", have no enumerator
// here and are spelled out as literals in their rows, so those must be changed by hand together
// with the parser's wording.
std::string_view text(syntax::Message message) { return syntax::message_text(message); }

}  // namespace

// The static array is initialised once, even when first calls overlap, so spans and entry pointers
// stay valid after the return. Its size is deduced from the rows. Fields are positional: message,
// cause, fix, example, note, and optionally the reporter, which is Derive when omitted. Adjacent
// literals join without a separator, so each continued piece ends in its own space, and a
// forgotten comma would merge two fields. A row has either an example or a note, with the other
// empty. Row order decides the order in which find_explanations lists several matches.
std::span<const Explanation> explanations() {
  // clang-format off
  static const std::array EXPLANATIONS = {
  // The declaration itself.
  Explanation{
    "expected one of: `struct`, `enum`, `union`",
    "`#[derive(Error)]` stands on something that is not a type declaration (a function, a type alias, "
    "a trait), or on a declaration that does not parse as a struct, enum or union. No implementation "
    "is generated at all.",
    "Derive `Error` on the struct or enum that describes the error.",
    R"rs(#[derive(Error)]
type Alias = std::io::Error;
)rs", ""},
  Explanation{
    text(derive::Message::UnionNotSupported),
    "`#[derive(Error)]` is on a union. The derive cannot know which field of a union holds a value, "
    "so it cannot write a message or a source for it. It still emits empty implementations of Error "
    "and Display so that the rest of the crate compiles.",
    "Use an enum with one variant per case, or a struct; or implement the traits by hand.",
    R"rs(#[derive(Error)]
union Bits {
    int: u32,
    float: f32,
}
)rs", ""},
  Explanation{
    text(syntax::Message::TypeNestedTooDeeply),
    "A type in the declaration nests generic arguments, references or tuples more than 256 levels "
    "deep. The derive stops there instead of exhausting its stack.",
    "Name an inner part of the type with a `type` alias and use the alias.",
    "", "a field type like `Option<Option<...>>` with more than 256 nested `Option`s."},

  // The helper attributes: #[error(...)], #[source], #[from], #[backtrace].
  Explanation{
    text(derive::Message::ErrorWithoutArguments),
    "A bare `#[error]` says nothing about how to display the error.",
    "Give it a format string, `#[error(\"...\")]`, or `#[error(transparent)]`; on an enum variant "
    "also `#[error(fmt = path)]`.",
    R"rs(#[derive(Error)]
#[error]
struct Timeout;
)rs", ""},
  Explanation{
    text(derive::Message::ErrorNameValue),
    "The attribute is written in the `#[error = ...]` form, which the derive does not read.",
    "Put the format string in parentheses: `#[error(\"timed out\")]`.",
    R"rs(#[derive(Error)]
#[error = "timed out"]
struct Timeout;
)rs", ""},
  Explanation{
    "unexpected end of input, expected one of: string literal, `transparent`, `fmt`",
    "`#[error()]` is empty.",
    "Write one of its three forms inside: a format string `#[error(\"...\")]`, `#[error(transparent)]`, "
    "or, on an enum variant, `#[error(fmt = path)]`.",
    R"rs(#[derive(Error)]
#[error()]
struct Failed;
)rs", ""},
  Explanation{
    "expected one of: string literal, `transparent`, `fmt`",
    "`#[error(...)]` starts with something that is none of its three forms: often a bare name or a "
    "number, or a format string that lost its quotes.",
    "Start with a string literal, `transparent` or `fmt = path`. To show a field, name it inside the "
    "string: `#[error(\"failed with code {code}\")]`.",
    R"rs(#[derive(Error)]
#[error(code)]
struct Failed {
    code: i32,
}
)rs", ""},
  Explanation{
    text(syntax::Message::UnexpectedToken),
    "Something follows a complete `#[error(transparent)]` or `#[error(fmt = path)]`. Only a format "
    "string takes arguments after it; the other two forms stand alone.",
    "Remove what follows. To give a transparent error a message of its own, drop `transparent`, write "
    "a format string and mark the field `#[source]`.",
    R"rs(#[derive(Error)]
#[error(transparent, "while reading")]
struct Wrapper(std::io::Error);
)rs", ""},
  Explanation{
    "unexpected end of input, expected `=`",
    "`#[error(fmt)]` is missing the function that formats the variant.",
    "Name the function: `#[error(fmt = path::to::function)]`. It is called with a reference to each "
    "field of the variant, in order, then the `&mut core::fmt::Formatter`, and returns "
    "`core::fmt::Result`.",
    R"rs(#[derive(Error)]
enum ParseError {
    #[error(fmt)]
    Empty,
}
)rs", ""},
  Explanation{
    "expected `=`",
    "In `#[error(fmt ...)]` the word `fmt` is followed by something other than `=`.",
    "Write `#[error(fmt = path::to::function)]`.",
    R"rs(#[derive(Error)]
enum ParseError {
    #[error(fmt render)]
    Empty,
}
)rs", ""},
  Explanation{
    text(syntax::Message::ExpectedIdentifier),
    "A name was needed and something else stood there. In `#[error(fmt = ...)]` this means the right "
    "side is not a path to a function: a string, a number or a closure.",
    "Name a function: `#[error(fmt = render_empty)]`. Put a closure's body into a function of its own.",
    R"rs(#[derive(Error)]
enum ParseError {
    #[error(fmt = "render")]
    Empty,
}
)rs", ""},
  Explanation{
    text(derive::Message::DuplicateDisplay),
    "A struct, enum or variant carries two format strings; only one message can be displayed.",
    "Keep one `#[error(\"...\")]`. To show more, say it in one string.",
    R"rs(#[derive(Error)]
#[error("cannot open the file")]
#[error("permission denied")]
struct OpenError;
)rs", ""},
  Explanation{
    text(derive::Message::DuplicateTransparent),
    "`#[error(transparent)]` is written twice on the same struct or variant.",
    "Remove one of them.",
    R"rs(#[derive(Error)]
#[error(transparent)]
#[error(transparent)]
struct Wrapper(std::io::Error);
)rs", ""},
  Explanation{
    text(derive::Message::DuplicateFmt),
    "A variant names two formatting functions with `#[error(fmt = ...)]`.",
    "Keep one; a function can call another if the message needs both.",
    R"rs(#[derive(Error)]
enum ParseError {
    #[error(fmt = render_short)]
    #[error(fmt = render_long)]
    Empty,
}
)rs", ""},
  Explanation{
    text(derive::Message::DuplicateSource),
    "`#[source]` appears twice in one struct or variant: twice on one field, or on two fields. An "
    "error has at most one source, the error that caused it.",
    "Mark only the field that caused this error. Other errors can stay plain fields and still appear "
    "in the message.",
    R"rs(#[derive(Error)]
#[error("cannot load the configuration")]
struct LoadError {
    #[source]
    read: std::io::Error,
    #[source]
    parse: std::num::ParseIntError,
}
)rs", ""},
  Explanation{
    text(derive::Message::DuplicateBacktrace),
    "`#[backtrace]` appears twice in one struct or variant. The error provides one backtrace.",
    "Keep `#[backtrace]` on one field.",
    R"rs(#[derive(Error)]
#[error("failed")]
struct Failed {
    #[backtrace]
    first: std::backtrace::Backtrace,
    #[backtrace]
    second: std::backtrace::Backtrace,
}
)rs", ""},
  Explanation{
    text(derive::Message::DuplicateFrom),
    "`#[from]` appears twice in one struct or variant. Each `#[from]` generates a `From` conversion "
    "that builds the whole error out of that one field, so there can be only one such field.",
    "Keep `#[from]` on one field. To convert from several error types, give each its own enum variant "
    "with its own `#[from]` field.",
    R"rs(#[derive(Error)]
enum AppError {
    #[error("input failed")]
    Input(#[from] std::io::Error, #[from] std::fmt::Error),
}
)rs", ""},
  Explanation{
    text(syntax::Message::UnexpectedTokenInAttribute),
    "`#[source]` and `#[backtrace]` take no arguments, but this one has some, as in `#[source(...)]` "
    "or `#[source = ...]`.",
    "Write the bare attribute: `#[source]` or `#[backtrace]`.",
    R"rs(#[derive(Error)]
#[error("request failed")]
struct RequestError {
    #[source(io)]
    cause: std::io::Error,
}
)rs", ""},

  // Arguments after a format string.
  Explanation{
    text(syntax::Message::ExpectedUnsuffixedInteger),
    "A tuple-field shorthand in the format arguments, such as `.0`, carries a suffix (`.0u8`).",
    "Write the plain index: `.0`.",
    R"rs(#[derive(Error)]
#[error("bad value {}", .0u8)]
struct BadValue(u8);
)rs", ""},
  Explanation{
    text(syntax::Message::NumberTooLarge),
    "A tuple-field shorthand in the format arguments names an index beyond 4294967295.",
    "Use the index of a field that exists: `.0`, `.1`, ...",
    R"rs(#[derive(Error)]
#[error("bad value {}", .4294967296)]
struct BadValue(u8);
)rs", ""},
  Explanation{
    text(derive::Message::FormatArgumentsTooDeep),
    "The arguments after a format string nest parentheses, brackets or braces more than 256 levels "
    "deep. The derive stops there instead of exhausting its stack.",
    "Move the expression into a function and call that in the arguments.",
    "", "a format argument wrapped in more than 256 pairs of parentheses, as in "
        "`#[error(\"{}\", ((((...))))]`."},

  // References inside format strings.
  Explanation{
    text(derive::Message::AmbiguousPositionalInTupleStruct),
    "In a tuple struct, `{0}` in the format string names the field `.0`, but the attribute also has a "
    "positional argument after the string, which `{0}` could mean as well. The derive does not guess.",
    "Name the argument and use the name, as in `#[error(\"{0} ({hint})\", hint = HINT)]`, or use `{}` "
    "for the argument; or drop the positional argument if `{0}` meant the field.",
    R"rs(#[derive(Error)]
#[error("code {0} in {}", "parser")]
struct Code(u32);
)rs", ""},
  Explanation{
    text(derive::Message::AmbiguousPositionalInTupleVariant),
    "In a tuple variant, `{0}` in the format string names the field `.0`, but the attribute also has a "
    "positional argument after the string, which `{0}` could mean as well. The derive does not guess.",
    "Name the argument and use the name, as in `#[error(\"{0} ({hint})\", hint = HINT)]`, or use `{}` "
    "for the argument; or drop the positional argument if `{0}` meant the field.",
    R"rs(#[derive(Error)]
enum ParseError {
    #[error("code {0} in {}", "parser")]
    Code(u32),
}
)rs", ""},

  // Where attributes may stand and how they combine.
  Explanation{
    text(derive::Message::FromNotOnField),
    "`#[from]` is written on a struct, enum or variant. It marks the field that a `From` conversion "
    "fills in, so it must stand on that field.",
    "Move it onto the field: `struct IoFailure(#[from] std::io::Error);`.",
    R"rs(#[derive(Error)]
#[error("i/o failed")]
#[from]
struct IoFailure(std::io::Error);
)rs", ""},
  Explanation{
    text(derive::Message::SourceNotOnField),
    "`#[source]` is written on a struct, enum or variant. It marks the field that holds the "
    "underlying error, so it must stand on that field.",
    "Move it onto the field: `Io(#[source] std::io::Error)`.",
    R"rs(#[derive(Error)]
enum AppError {
    #[error("i/o failed")]
    #[source]
    Io(std::io::Error),
}
)rs", ""},
  Explanation{
    text(derive::Message::BacktraceNotOnField),
    "`#[backtrace]` is written on a struct, enum or variant. It marks the field that holds the "
    "backtrace, so it must stand on that field.",
    "Move it onto the `Backtrace` field.",
    R"rs(#[derive(Error)]
#[error("failed")]
#[backtrace]
struct Failed {
    trace: std::backtrace::Backtrace,
}
)rs", ""},
  Explanation{
    text(derive::Message::TransparentWithDisplay),
    "`#[error(transparent)]` forwards the message and the source to the one field, so a format string "
    "of its own contradicts it.",
    "Keep one: `transparent` to show the inner error as it is, or the format string (mark the field "
    "`#[source]` so the inner error stays reachable).",
    R"rs(#[derive(Error)]
#[error(transparent)]
#[error("wrapped")]
struct Wrapper(std::io::Error);
)rs", ""},
  Explanation{
    text(derive::Message::TransparentWithFmt),
    "A variant both forwards its message to its field (`transparent`) and names a function to write "
    "the message (`fmt = ...`).",
    "Keep one of the two.",
    R"rs(#[derive(Error)]
enum AppError {
    #[error(transparent)]
    #[error(fmt = render)]
    Io(std::io::Error),
}
)rs", ""},
  Explanation{
    text(derive::Message::FmtWithDisplay),
    "A variant has a format string and also names a function to write its message.",
    "Keep one: the format string, or the function.",
    R"rs(#[derive(Error)]
enum AppError {
    #[error("not found")]
    #[error(fmt = render)]
    NotFound,
}
)rs", ""},
  Explanation{
    text(derive::Message::TransparentOnField),
    "`#[error(transparent)]` is written on a field. It describes how the whole struct or variant "
    "displays itself.",
    "Put it on the struct or the variant that wraps the field.",
    R"rs(#[derive(Error)]
struct Wrapper(#[error(transparent)] std::io::Error);
)rs", ""},
  Explanation{
    text(derive::Message::FromNotOnSource),
    "One field is marked `#[from]` and another `#[source]`. The field a `From` conversion fills in is "
    "always the source, so the two marks must be on the same field.",
    "Put `#[from]` on the `#[source]` field (then `#[source]` can go: `#[from]` implies it), or remove "
    "one of the marks.",
    R"rs(#[derive(Error)]
#[error("failed")]
struct Failed {
    #[from]
    read: std::io::Error,
    #[source]
    cause: std::fmt::Error,
}
)rs", ""},
  Explanation{
    text(derive::Message::FromWithOtherFields),
    "A `#[from]` field has neighbours. The generated `From` conversion only receives the source "
    "error, so it has no value for the other fields (a backtrace field it can capture itself).",
    "Remove the other fields, or drop `#[from]` and build the error where the extra values are known, "
    "for example with `map_err`.",
    R"rs(#[derive(Error)]
#[error("line {line}: bad number")]
struct BadNumber {
    #[from]
    cause: std::num::ParseIntError,
    line: usize,
}
)rs", ""},
  Explanation{
    text(derive::Message::NonStaticSource),
    "The source field's type borrows with a lifetime other than `'static`. `source()` returns the "
    "error as `dyn Error + 'static`, which a borrowed value cannot be.",
    "Own the source (`std::io::Error`, `Box<dyn std::error::Error + Send + Sync>`), or borrow it for "
    "`'static`; or keep it as a plain field without `#[source]`.",
    R"rs(#[derive(Error)]
#[error("lookup failed")]
struct LookupFailed<'a> {
    #[source]
    cause: &'a std::io::Error,
}
)rs", ""},
  Explanation{
    text(derive::Message::DisplayOnField),
    "A field carries a format string or `fmt = ...`. Messages belong to the struct or variant as a "
    "whole.",
    "Move the attribute above the struct or the variant; refer to the field inside the string, as in "
    "`#[error(\"code {code}\")]`.",
    R"rs(#[derive(Error)]
struct Failed {
    #[error("code {code}")]
    code: u32,
}
)rs", ""},
  Explanation{
    text(derive::Message::TransparentFieldCount),
    "A transparent struct or variant forwards everything to its one field, but it has none or several.",
    "Keep exactly one field, or drop `transparent` and write a format string.",
    R"rs(#[derive(Error)]
#[error(transparent)]
struct Wrapper {
    inner: std::io::Error,
    path: String,
}
)rs", ""},
  Explanation{
    text(derive::Message::TransparentStructWithSource),
    "The field of a transparent struct is marked `#[source]`. A transparent struct reports its field's "
    "own source, not the field itself, so the mark says something that does not happen.",
    "Remove `#[source]`; or, to report the field as the source, replace `transparent` with a format "
    "string.",
    R"rs(#[derive(Error)]
#[error(transparent)]
struct Wrapper(#[source] std::io::Error);
)rs", ""},
  Explanation{
    text(derive::Message::TransparentVariantWithSource),
    "The field of a transparent variant is marked `#[source]`. A transparent variant reports its "
    "field's own source, not the field itself, so the mark says something that does not happen.",
    "Remove `#[source]`; or, to report the field as the source, replace `transparent` with a format "
    "string.",
    R"rs(#[derive(Error)]
enum AppError {
    #[error(transparent)]
    Io(#[source] std::io::Error),
}
)rs", ""},
  Explanation{
    text(derive::Message::FmtOnStruct),
    "`#[error(fmt = ...)]` stands on a struct. It is meant for enum variants.",
    "Use a format string, or implement `Display` for the struct by hand.",
    R"rs(#[derive(Error)]
#[error(fmt = render)]
struct Failed;
)rs", ""},
  Explanation{
    text(derive::Message::MissingDisplay),
    "Some variants of the enum have a message and this one has none, so the generated `Display` "
    "would not know what to print for it.",
    "Give the variant an `#[error(\"...\")]` (or `transparent`, or `fmt = ...`), or put one "
    "`#[error(\"...\")]` on the enum for every variant that has none.",
    R"rs(#[derive(Error)]
enum AppError {
    #[error("not found")]
    NotFound,
    Timeout,
}
)rs", ""},

  // Reported by the compiler, not the derive: a source that is no error. The
  // runtime's bounds give these messages (marrowkit/src/source.rs).
  Explanation{
    "this field is used as the error's source because it is named `source`",
    "A field named `source` is the error's source unless another field is marked `#[source]`, and "
    "`source()` returns it as an error. Its type is not an error, and does not dereference to one "
    "(as `Box<dyn Error>` does). An `Option` of an error is a source that may be absent; an `Option` "
    "of anything else is reported the same way.",
    "Rename the field if it is not meant as the source (a message, say), or give it a type that "
    "implements `Error`.",
    R"rs(#[derive(Error)]
#[error("request failed")]
struct RequestFailed {
    source: String,
}
)rs", "", Reporter::Compiler},
  Explanation{
    "this field is used as the error's source because it is marked `#[source]`",
    "`#[source]` makes the field the error's source, which `source()` returns as an error, but the "
    "field's type is not an error and does not dereference to one.",
    "Remove `#[source]` if the field is not the source, or give it a type that implements `Error`.",
    R"rs(#[derive(Error)]
#[error("lookup failed")]
struct LookupFailed(#[source] Option<u32>);
)rs", "", Reporter::Compiler},
  Explanation{
    "this field is used as the error's source because it is marked `#[from]`",
    "`#[from]` derives `From` for the field's type and also makes the field the error's source, "
    "which must be an error. The field's type is not one.",
    "To convert from a type that is not an error, implement `From` by hand and drop `#[from]`; "
    "otherwise give the field a type that implements `Error`.",
    R"rs(#[derive(Error)]
#[error("invalid code")]
struct InvalidCode {
    #[from]
    code: u16,
}
)rs", "", Reporter::Compiler},
  Explanation{
    "`#[error(transparent)]` forwards `source()` and `Display` to this field",
    "A transparent struct or variant is its one field as an error: its `Display` and `source()` are "
    "the field's. The field's type is not an error (on a type that is not `Display` either, the "
    "message comes from the `Display` implementation).",
    "Give the field a type that implements `Error`; to show a field that is not an error, replace "
    "`transparent` with a format string such as `#[error(\"{0}\")]`.",
    R"rs(#[derive(Error)]
enum AppError {
    #[error(transparent)]
    Message(String),
}
)rs", "", Reporter::Compiler},

  // Not about the declaration: the bridge's own failure, which it writes as
  // "internal error in marrowkit: <what>".
  Explanation{
    "internal error in marrowkit",
    "The derive failed in a way that it should never fail: a bug in marrowkit, not in the code being "
    "compiled.",
    "Report it with the declaration that causes it. Until it is fixed, implementing `Error` and "
    "`Display` by hand for that type avoids it.",
    "", "no declaration is known to cause it."},
};
  // clang-format on
  return EXPLANATIONS;
}

}  // namespace marrowkit::expand_tool
