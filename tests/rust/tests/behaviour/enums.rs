// Enums: one display per variant (own, inherited from the enum or through a
// formatting function), sources and transparent variants, `From` per variant.

use marrowkit::Error;
use std::backtrace::Backtrace;
use std::error::Error as StdError;
use std::fmt;
use std::io;

fn source_text(error: &dyn StdError) -> Option<String> {
    error.source().map(ToString::to_string)
}

fn boom() -> io::Error {
    io::Error::other("boom")
}

#[derive(Error, Debug)]
enum Request {
    #[error("no route to {host}:{port}")]
    NoRoute { host: String, port: u16 },
    #[error("status {0} ({1:?})")]
    Status(u16, &'static str),
    #[error("{} bytes over the limit of {}", .size - .limit, .limit)]
    TooLarge { size: usize, limit: usize },
    #[error("header {} is {}", .0.0, .0.1)]
    Header((&'static str, u8)),
    #[error("timed out")]
    Timeout,
    #[error("closed by peer")]
    Closed {},
    #[error("reset")]
    Reset(),
}

#[test]
fn variants_display_their_own_format() {
    let cases = [
        (Request::NoRoute { host: "example".into(), port: 80 }, "no route to example:80"),
        (Request::Status(404, "not found"), "status 404 (\"not found\")"),
        (Request::TooLarge { size: 12, limit: 10 }, "2 bytes over the limit of 10"),
        (Request::Header(("accept", 3)), "header accept is 3"),
        (Request::Timeout, "timed out"),
        (Request::Closed {}, "closed by peer"),
        (Request::Reset(), "reset"),
    ];
    for (error, expected) in cases {
        assert_eq!(error.to_string(), expected);
        assert!(error.source().is_none());
    }
}

// The enum's format string is rewritten against each variant's own fields.
#[derive(Error, Debug)]
#[error("step {0} failed")]
enum Inherited {
    First(u8),
    Second(&'static str, u8),
    #[error("third has its own")]
    Third,
    #[error(transparent)]
    Wrapped(io::Error),
}

#[derive(Error, Debug)]
#[error("{kind} at {line}")]
enum InheritedNamed {
    Syntax { kind: &'static str, line: u32 },
    Lexical { line: u32, kind: char },
}

#[test]
fn inherited_display_is_rewritten_per_variant() {
    assert_eq!(Inherited::First(1).to_string(), "step 1 failed");
    assert_eq!(Inherited::Second("two", 2).to_string(), "step two failed");
    assert_eq!(Inherited::Third.to_string(), "third has its own");
    assert_eq!(Inherited::Wrapped(boom()).to_string(), "boom");
    assert_eq!(InheritedNamed::Syntax { kind: "brace", line: 3 }.to_string(), "brace at 3");
    assert_eq!(InheritedNamed::Lexical { line: 4, kind: '@' }.to_string(), "@ at 4");
}

// Formatting functions get every field by reference, small ones too.
#[allow(clippy::trivially_copy_pass_by_ref)]
fn show_pair(a: &u8, b: &String, formatter: &mut fmt::Formatter) -> fmt::Result {
    write!(formatter, "pair {a} and {b}")
}

fn show_unit(formatter: &mut fmt::Formatter) -> fmt::Result {
    formatter.write_str("unit by function")
}

fn show_one<T: fmt::Display>(value: &T, formatter: &mut fmt::Formatter) -> fmt::Result {
    write!(formatter, "one <{value}>")
}

struct Shown;

trait Show {
    fn show(value: &str, formatter: &mut fmt::Formatter) -> fmt::Result;
}

impl Show for Shown {
    fn show(value: &str, formatter: &mut fmt::Formatter) -> fmt::Result {
        write!(formatter, "shown {value}")
    }
}

impl Shown {
    #[allow(clippy::trivially_copy_pass_by_ref)]
    fn named(left: &u8, right: &String, formatter: &mut fmt::Formatter) -> fmt::Result {
        write!(formatter, "{right}={left}")
    }
}

#[derive(Error, Debug)]
enum ByFunction {
    #[error(fmt = show_pair)]
    Tuple(u8, String),
    #[error(fmt = show_unit)]
    Unit,
    #[error(fmt = show_one::<i64>)]
    Generic { value: i64 },
    #[error(fmt = Shown::named)]
    Named { left: u8, right: String },
    #[error(fmt = <Shown as Show>::show)]
    Qualified(&'static str),
    #[error("plain {0}")]
    Plain(u8),
}

#[derive(Error, Debug)]
#[error(fmt = show_unit)]
enum ByFunctionInherited {
    First,
    #[error("second")]
    Second,
}

#[test]
fn fmt_path_receives_the_fields_and_the_formatter() {
    let cases = [
        (ByFunction::Tuple(1, "two".into()), "pair 1 and two"),
        (ByFunction::Unit, "unit by function"),
        (ByFunction::Generic { value: -5 }, "one <-5>"),
        (ByFunction::Named { left: 3, right: "x".into() }, "x=3"),
        (ByFunction::Qualified("q"), "shown q"),
        (ByFunction::Plain(9), "plain 9"),
    ];
    for (error, expected) in cases {
        assert_eq!(error.to_string(), expected);
    }
    assert_eq!(ByFunctionInherited::First.to_string(), "unit by function");
    assert_eq!(ByFunctionInherited::Second.to_string(), "second");
}

// An error with a message and a source of its own, to see what forwards.
#[derive(Error, Debug)]
#[error("outer message")]
struct Layered {
    source: io::Error,
}

fn layered() -> Layered {
    Layered { source: boom() }
}

#[derive(Error, Debug)]
enum Sources {
    #[error("by attribute")]
    Attribute {
        #[source]
        cause: io::Error,
    },
    #[error("by name")]
    Name { source: Layered },
    #[error("by from")]
    From(#[from] Layered),
    #[error("tuple")]
    Tuple(u8, #[source] io::Error),
    #[error("optional")]
    Optional(#[source] Option<io::Error>),
    #[error("optional by name")]
    OptionalName { source: Option<io::Error> },
    #[error(transparent)]
    Transparent(Layered),
    #[error(transparent)]
    TransparentNamed { inner: Box<dyn StdError + Send + Sync> },
    #[error("none here")]
    Nothing,
}

#[test]
fn variants_return_their_source() {
    let boom_text = Some("boom".to_owned());
    let cases = [
        (Sources::Attribute { cause: boom() }, "by attribute", boom_text.clone()),
        (Sources::Name { source: layered() }, "by name", Some("outer message".into())),
        (Sources::From(layered()), "by from", Some("outer message".into())),
        (Sources::Tuple(2, boom()), "tuple", boom_text.clone()),
        (Sources::Optional(Some(boom())), "optional", boom_text.clone()),
        (Sources::Optional(None), "optional", None),
        (Sources::OptionalName { source: Some(boom()) }, "optional by name", boom_text.clone()),
        (Sources::OptionalName { source: None }, "optional by name", None),
        // Transparent variants show the inner error and forward to its source.
        (Sources::Transparent(layered()), "outer message", boom_text.clone()),
        (Sources::TransparentNamed { inner: Box::new(layered()) }, "outer message", boom_text),
        (Sources::TransparentNamed { inner: Box::new(boom()) }, "boom", None),
        (Sources::Nothing, "none here", None),
    ];
    for (index, (error, display, source)) in (0..).zip(cases) {
        assert_eq!(error.to_string(), display, "case {index}");
        assert_eq!(source_text(&error), source, "case {index}: {error}");
    }
    if let Sources::Tuple(code, _) = Sources::Tuple(2, boom()) {
        assert_eq!(code, 2);
    }
}

#[derive(Error, Debug)]
#[error("parse error")]
struct ParseError;

#[derive(Error, Debug)]
enum Conversions {
    #[error("io")]
    Io(#[from] io::Error),
    #[error("parse")]
    Parse {
        #[from]
        cause: ParseError,
        backtrace: Backtrace,
    },
    #[error("optional")]
    Optional {
        #[from]
        source: Option<fmt::Error>,
    },
    #[error("tuple with backtrace")]
    Number(#[from] std::num::ParseIntError, #[backtrace] Option<Backtrace>),
    #[error("not converted")]
    Other,
}

#[test]
fn each_from_variant_gets_a_conversion() {
    fn convert() -> Result<(), Conversions> {
        Err(ParseError)?;
        Ok(())
    }

    let io_error: Conversions = boom().into();
    assert!(matches!(&io_error, Conversions::Io(cause) if cause.to_string() == "boom"));
    assert_eq!(source_text(&io_error).as_deref(), Some("boom"));

    let parse = Conversions::from(ParseError);
    assert!(matches!(&parse, Conversions::Parse { cause: ParseError, .. }));
    assert_eq!(source_text(&parse).as_deref(), Some("parse error"));

    let optional = Conversions::from(fmt::Error);
    assert!(matches!(optional, Conversions::Optional { source: Some(fmt::Error) }));

    let number = Conversions::from("x".parse::<u8>().unwrap_err());
    assert!(matches!(number, Conversions::Number(_, Some(_))));

    assert_eq!(convert().unwrap_err().to_string(), "parse");
    assert!(source_text(&Conversions::Other).is_none());
}

#[derive(Error, Debug)]
enum Never {}

#[derive(Error, Debug)]
#[error("never shown")]
enum NeverWithDisplay {}

const fn assert_error<E: StdError>() {}

#[test]
fn enum_without_variants_is_an_error() {
    assert_error::<Never>();
    assert_error::<NeverWithDisplay>();
    let none: Option<&Never> = None;
    assert!(none.map(ToString::to_string).is_none());
}

// Without any display form the author writes Display; the error trait is
// still derived.
#[derive(Error, Debug)]
enum HandWritten {
    A,
    B(#[source] io::Error),
}

impl fmt::Display for HandWritten {
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str(match self {
            Self::A => "a by hand",
            Self::B(_) => "b by hand",
        })
    }
}

#[test]
fn enum_without_display_forms_keeps_a_handwritten_display() {
    assert_eq!(HandWritten::A.to_string(), "a by hand");
    assert_eq!(HandWritten::B(boom()).to_string(), "b by hand");
    assert_eq!(source_text(&HandWritten::B(boom())).as_deref(), Some("boom"));
    assert!(HandWritten::A.source().is_none());
}

// Every variant transparent: the enum gets a Display without writing one.
#[derive(Error, Debug)]
enum AllTransparent {
    #[error(transparent)]
    Io(#[from] io::Error),
    #[error(transparent)]
    Fmt(fmt::Error),
}

#[test]
fn all_transparent_enum_displays_its_inner_errors() {
    assert_eq!(AllTransparent::from(boom()).to_string(), "boom");
    assert_eq!(AllTransparent::Fmt(fmt::Error).to_string(), fmt::Error.to_string());
}

// Deprecated variants and fields, and a lifetime beside a `From` variant:
// derived code must not warn about any of them.
#[derive(Error, Debug)]
enum Quiet<'a> {
    #[deprecated]
    #[error("old")]
    Old(#[from] io::Error),
    #[error("{0}")]
    Borrowed(&'a str),
    #[error("{field}")]
    Field {
        #[deprecated]
        field: u8,
    },
}

#[test]
#[allow(deprecated)]
fn deprecated_variants_and_lifetimes_stay_quiet() {
    let old = Quiet::from(boom());
    assert_eq!(old.to_string(), "old");
    assert_eq!(source_text(&old).as_deref(), Some("boom"));
    let text = String::from("borrowed");
    assert_eq!(Quiet::Borrowed(&text).to_string(), "borrowed");
    assert_eq!(Quiet::Field { field: 4 }.to_string(), "4");
}
