// Structs: displays with field shorthands, the source field in its several
// forms, transparent forwarding and `From` conversions.
#![deny(warnings)]

use marrowkit::Error;
use std::backtrace::{Backtrace, BacktraceStatus};
use std::error::Error as StdError;
use std::io;

fn source_text(error: &dyn StdError) -> Option<String> {
    error.source().map(ToString::to_string)
}

fn boom() -> io::Error {
    io::Error::other("boom")
}

#[derive(Error, Debug)]
#[error("{} has {} items: {}", .name, .items.len(), .items.join("+"))]
struct NamedArgs {
    name: String,
    items: Vec<String>,
}

#[derive(Error, Debug)]
#[error("{} then {}", .0, .1)]
struct TupleArgs(u8, &'static str);

#[derive(Error, Debug)]
#[error("second of pair {}, then {}", .0.1, .1)]
struct NestedTupleArgs((u8, u8), char);

#[derive(Error, Debug)]
#[error("switch is {}", if *.on { "on" } else { "off" })]
struct OperatorArgs {
    on: bool,
}

#[derive(Error, Debug)]
#[error("{}", (.count + 1) * 2,)]
struct GroupedArgs {
    count: u32,
}

#[derive(Error, Debug)]
#[error("unit failure")]
struct Unit;

#[test]
fn displays_with_field_shorthands() {
    let named = NamedArgs { name: "list".into(), items: vec!["a".into(), "b".into()] };
    let cases: [(&dyn StdError, &str); 7] = [
        (&named, "list has 2 items: a+b"),
        (&TupleArgs(7, "x"), "7 then x"),
        (&NestedTupleArgs((1, 2), 'c'), "second of pair 2, then c"),
        (&OperatorArgs { on: true }, "switch is on"),
        (&OperatorArgs { on: false }, "switch is off"),
        (&GroupedArgs { count: 4 }, "10"),
        (&Unit, "unit failure"),
    ];
    for (error, expected) in cases {
        assert_eq!(error.to_string(), expected);
    }
}

#[derive(Error, Debug)]
#[error("by attribute")]
struct SourceByAttribute {
    #[source]
    cause: io::Error,
}

#[derive(Error, Debug)]
#[error("by name")]
struct SourceByName {
    source: io::Error,
}

#[derive(Error, Debug)]
#[error("by from")]
struct SourceByFrom {
    #[from]
    cause: io::Error,
}

#[derive(Error, Debug)]
#[error("attribute wins over name: {source}")]
struct AttributeOverName {
    #[source]
    cause: io::Error,
    source: String,
}

#[derive(Error, Debug)]
#[error("tuple source")]
struct TupleSource(u8, #[source] io::Error);

#[derive(Error, Debug)]
#[error("no source: {cause}")]
struct NoSource {
    cause: String,
}

// Only a field spelled `source` is the source by its name.
#[derive(Error, Debug)]
#[error("raw name")]
struct RawSourceName {
    r#source: io::Error,
}

#[derive(Error, Debug)]
#[error("optional")]
struct OptionalSource {
    #[source]
    cause: Option<io::Error>,
}

#[derive(Error, Debug)]
#[error("optional by name")]
struct OptionalSourceByName {
    source: Option<io::Error>,
}

#[derive(Error, Debug)]
#[error("boxed")]
struct BoxedSource {
    #[source]
    cause: Box<dyn StdError + Send + Sync>,
}

// A source whose type holds the error itself, and one shared behind `Arc`.
#[derive(Error, Debug)]
#[error("link")]
struct Link {
    #[source]
    next: Option<Box<Self>>,
}

#[derive(Error, Debug)]
#[error("shared")]
struct SharedSource {
    source: std::sync::Arc<dyn StdError + Send + Sync>,
}

#[test]
fn source_comes_from_the_marked_or_named_field() {
    let boom_source = Some("boom".to_owned());
    let cases: [(&dyn StdError, Option<String>); 9] = [
        (&SourceByAttribute { cause: boom() }, boom_source.clone()),
        (&SourceByName { source: boom() }, boom_source.clone()),
        (&SourceByFrom { cause: boom() }, boom_source.clone()),
        (&AttributeOverName { cause: boom(), source: "text".into() }, boom_source.clone()),
        (&TupleSource(1, boom()), boom_source.clone()),
        (&NoSource { cause: "text".into() }, None),
        (&OptionalSource { cause: Some(boom()) }, boom_source.clone()),
        (&OptionalSource { cause: None }, None),
        (&OptionalSourceByName { source: Some(boom()) }, boom_source.clone()),
    ];
    for (index, (error, expected)) in (0..).zip(cases) {
        assert_eq!(source_text(error), expected, "case {index}: {error}");
    }
    assert_eq!(source_text(&OptionalSourceByName { source: None }), None);
    assert_eq!(source_text(&RawSourceName { r#source: boom() }), None);
    assert_eq!(source_text(&BoxedSource { cause: Box::new(boom()) }), boom_source);
    assert_eq!(source_text(&Link { next: Some(Box::new(Link { next: None })) }), Some("link".to_owned()));
    assert_eq!(source_text(&Link { next: None }), None);
    assert_eq!(source_text(&SharedSource { source: std::sync::Arc::new(boom()) }), boom_source);
    assert_eq!(
        AttributeOverName { cause: boom(), source: "text".into() }.to_string(),
        "attribute wins over name: text"
    );
    let _ = TupleSource(1, boom()).0;
}

// An error with a message and a source of its own, to see what forwards.
#[derive(Error, Debug)]
#[error("outer message")]
struct Layered {
    source: io::Error,
}

#[derive(Error, Debug)]
#[error(transparent)]
struct TransparentTuple(Layered);

#[derive(Error, Debug)]
#[error(transparent)]
struct TransparentNamed {
    inner: Layered,
}

#[derive(Error, Debug)]
#[error(transparent)]
struct TransparentBoxed(Box<dyn StdError + Send + Sync>);

#[derive(Error, Debug)]
#[error(transparent)]
struct TransparentFrom(#[from] Layered);

#[test]
fn transparent_structs_forward_display_and_source() {
    let layered = || Layered { source: boom() };
    let cases: [&dyn StdError; 4] = [
        &TransparentTuple(layered()),
        &TransparentNamed { inner: layered() },
        &TransparentBoxed(Box::new(layered())),
        &TransparentFrom::from(layered()),
    ];
    for error in cases {
        assert_eq!(error.to_string(), "outer message");
        // The source is the inner error's source, not the inner error.
        assert_eq!(source_text(error).as_deref(), Some("boom"));
    }
    let leaf = TransparentBoxed(Box::new(io::Error::other("leaf")));
    assert_eq!(leaf.to_string(), "leaf");
    assert!(leaf.source().is_none());
}

#[derive(Error, Debug)]
#[error("plain")]
struct FromPlain {
    #[from]
    cause: io::Error,
}

#[derive(Error, Debug)]
#[error("optional")]
struct FromOptional {
    #[from]
    cause: Option<io::Error>,
}

#[derive(Error, Debug)]
#[error("tuple")]
struct FromTuple(#[from] io::Error);

#[derive(Error, Debug)]
#[error("with backtrace")]
struct FromWithBacktrace {
    #[from]
    cause: io::Error,
    backtrace: Backtrace,
}

#[derive(Error, Debug)]
#[error("tuple with backtrace")]
struct FromTupleWithBacktrace(#[from] io::Error, Backtrace);

#[derive(Error, Debug)]
#[error("optional backtrace")]
struct FromWithOptionalBacktrace {
    #[from]
    cause: io::Error,
    #[backtrace]
    backtrace: Option<Backtrace>,
}

#[derive(Error, Debug)]
#[error("from is its own backtrace")]
struct FromIsBacktrace {
    #[from]
    #[backtrace]
    cause: io::Error,
}

// `capture` honours RUST_BACKTRACE, so a fresh backtrace may be disabled.
fn captured(backtrace: &Backtrace) -> bool {
    backtrace.status() != BacktraceStatus::Unsupported
}

#[test]
fn from_conversions_wrap_the_source_and_capture_backtraces() {
    let plain = FromPlain::from(boom());
    assert_eq!(plain.cause.to_string(), "boom");
    assert_eq!(source_text(&plain).as_deref(), Some("boom"));

    let optional = FromOptional::from(boom());
    assert_eq!(optional.cause.as_ref().map(ToString::to_string).as_deref(), Some("boom"));
    assert_eq!(source_text(&optional).as_deref(), Some("boom"));

    let tuple: FromTuple = boom().into();
    assert_eq!(tuple.0.to_string(), "boom");

    let with_backtrace = FromWithBacktrace::from(boom());
    assert!(captured(&with_backtrace.backtrace));
    assert_eq!(source_text(&with_backtrace).as_deref(), Some("boom"));
    assert_eq!(with_backtrace.cause.kind(), io::ErrorKind::Other);

    let tuple_with_backtrace = FromTupleWithBacktrace::from(boom());
    assert!(captured(&tuple_with_backtrace.1));
    assert_eq!(tuple_with_backtrace.0.to_string(), "boom");

    let optional_backtrace = FromWithOptionalBacktrace::from(boom());
    assert!(optional_backtrace.backtrace.as_ref().is_some_and(captured));
    assert_eq!(optional_backtrace.cause.to_string(), "boom");

    let own = FromIsBacktrace::from(boom());
    assert_eq!(source_text(&own).as_deref(), Some("boom"));
    assert_eq!(own.cause.to_string(), "boom");
}

// The `?` operator is what users write the conversions for.
// Fields named by a word that only edition 2024 reserves, in every role.
#[derive(Error, Debug)]
#[error("generation {gen} overflowed at {}", .r#gen)]
struct Overflowed {
    r#gen: u64,
}

#[derive(Error, Debug)]
#[error(transparent)]
struct GenThrough {
    r#gen: io::Error,
}

#[derive(Error, Debug)]
#[error("generation source")]
struct GenSource {
    #[source]
    r#gen: io::Error,
}

#[derive(Error, Debug)]
#[error("generation from")]
struct GenFrom {
    #[from]
    r#gen: io::Error,
}

#[test]
fn fields_named_by_later_keywords() {
    assert_eq!(Overflowed { r#gen: 3 }.to_string(), "generation 3 overflowed at 3");
    assert_eq!(GenThrough { r#gen: boom() }.to_string(), "boom");
    assert_eq!(source_text(&GenSource { r#gen: boom() }).as_deref(), Some("boom"));
    assert_eq!(source_text(&GenFrom::from(boom())).as_deref(), Some("boom"));
}

// Deprecated fields: the derived code that reads them must not warn.
#[derive(Error, Debug)]
#[error(transparent)]
struct Legacy {
    #[deprecated]
    inner: io::Error,
}

#[derive(Error, Debug)]
#[error("legacy source")]
struct LegacySource {
    #[deprecated]
    #[source]
    cause: io::Error,
    #[deprecated]
    trace: Backtrace,
}

#[derive(Error, Debug)]
#[error("legacy from")]
struct LegacyFrom {
    #[deprecated]
    #[from]
    cause: io::Error,
}

#[test]
#[allow(deprecated)]
fn deprecated_fields_are_read_without_warnings() {
    assert_eq!(Legacy { inner: boom() }.to_string(), "boom");
    let with_trace = LegacySource { cause: boom(), trace: Backtrace::disabled() };
    assert_eq!(source_text(&with_trace).as_deref(), Some("boom"));
    assert_eq!(source_text(&LegacyFrom::from(boom())).as_deref(), Some("boom"));
}

#[test]
fn question_mark_converts() {
    fn read() -> Result<(), FromWithBacktrace> {
        Err(boom())?;
        Ok(())
    }
    let error = read().unwrap_err();
    assert_eq!(error.to_string(), "with backtrace");
    assert!(captured(&error.backtrace));
}
