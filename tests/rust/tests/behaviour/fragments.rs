// Declarations built by `macro_rules!`: the compiler hands a substituted
// `path`, `expr`, `ty` or `literal` fragment over inside an invisible group.
// Each declaration here must behave as its twin written in plain tokens.

use marrowkit::Error;
use std::backtrace::{Backtrace, BacktraceStatus};
use std::error::Error as StdError;
use std::fmt::{self, Display};
use std::io;

fn boom() -> io::Error {
    io::Error::other("boom")
}

fn source_text(error: &dyn StdError) -> Option<String> {
    error.source().map(ToString::to_string)
}

fn show_unit(formatter: &mut fmt::Formatter) -> fmt::Result {
    formatter.write_str("by function")
}

fn show_one<T: Display>(value: &T, formatter: &mut fmt::Formatter) -> fmt::Result {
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

// `fmt = $p`, the function named by a path fragment.
macro_rules! fmt_by_path {
    ($name:ident, $unit:path, $generic:path) => {
        #[derive(Error, Debug)]
        enum $name {
            #[error(fmt = $unit)]
            Unit,
            #[error(fmt = $generic)]
            Generic(i64),
        }
    };
}

fmt_by_path!(FmtByPath, show_unit, show_one::<i64>);

// `fmt = $e`, the function named by an expression fragment.
macro_rules! fmt_by_expr {
    ($name:ident, $unit:expr, $qualified:expr) => {
        #[derive(Error, Debug)]
        enum $name {
            #[error(fmt = $unit)]
            Unit,
            #[error(fmt = $qualified)]
            Qualified(&'static str),
        }
    };
}

fmt_by_expr!(FmtByExpr, show_unit, <Shown as Show>::show);

#[test]
fn fmt_takes_a_path_or_an_expression_fragment() {
    assert_eq!(FmtByPath::Unit.to_string(), "by function");
    assert_eq!(FmtByPath::Generic(-5).to_string(), "one <-5>");
    assert_eq!(FmtByExpr::Unit.to_string(), "by function");
    assert_eq!(FmtByExpr::Qualified("q").to_string(), "shown q");
}

// Field types as type fragments: an optional generic source, a bare type
// parameter that the message shows, an optional `From` source beside a
// backtrace found by its type.
macro_rules! typed_fields {
    ($name:ident, $from_name:ident, $optional:ty, $param:ty, $optional_io:ty, $backtrace:ty) => {
        #[derive(Error, Debug)]
        #[error("value {value}")]
        struct $name<T, E> {
            value: $param,
            #[source]
            cause: $optional,
        }

        #[derive(Error, Debug)]
        #[error("converted")]
        struct $from_name {
            #[from]
            cause: $optional_io,
            trace: $backtrace,
        }
    };
}

typed_fields!(TypedFields, TypedFrom, Option<E>, T, Option<io::Error>, Backtrace);

#[test]
fn type_fragments_count_as_the_types_they_hold() {
    let error = TypedFields { value: 7, cause: Some(boom()) };
    assert_eq!(error.to_string(), "value 7");
    assert_eq!(source_text(&error).as_deref(), Some("boom"));
    let without: TypedFields<&str, io::Error> = TypedFields { value: "x", cause: None };
    assert!(without.source().is_none());

    let converted = TypedFrom::from(boom());
    assert_eq!(converted.cause.as_ref().map(ToString::to_string).as_deref(), Some("boom"));
    assert_eq!(source_text(&converted).as_deref(), Some("boom"));
    assert_ne!(converted.trace.status(), BacktraceStatus::Unsupported);
}

// `.$i` in the arguments, the index a literal fragment: an integer, and a
// float that reads as two indices.
macro_rules! indexed_args {
    ($name:ident, $first:literal, $nested:literal, $last:literal) => {
        #[derive(Error, Debug)]
        #[error("{} {} {}", .$first.0, .$nested, .$last.len())]
        struct $name((u8, u8), String);
    };
}

indexed_args!(IndexedArgs, 0, 0.1, 1);

#[test]
fn literal_fragments_after_a_dot_name_tuple_fields() {
    assert_eq!(IndexedArgs((1, 2), "abc".into()).to_string(), "1 2 3");
}
