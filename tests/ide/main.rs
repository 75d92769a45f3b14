//! The program that `tests/ide/check.sh` has rust-analyzer read. It derives
//! with every attribute and leans on what the derive writes: each line
//! marked `// derived` calls a method or makes a coercion that exists only
//! through the derive's output, so that a derive that expands to nothing in
//! the editor, or whose expansion fails, shows up there as an unresolved
//! method or a type mismatch. The script also runs it: it is a correct
//! program, so whatever rust-analyzer reports about it is a fault.

use marrowkit::Error;
use std::backtrace::{Backtrace, BacktraceStatus};
use std::error::Error as _;
use std::{fmt, io, num::ParseIntError, path::PathBuf, str::ParseBoolError};

/// Messages with fields, format specs and extra arguments; a source by
/// name, by `#[source]` and optional; conversions; forwarding.
#[derive(Debug, Error)]
enum AppError {
    #[error("cannot read {path}")]
    Read { path: PathBuf, source: io::Error },
    #[error("line {line}: {text:?} is not a port")]
    Port {
        line: usize,
        text: String,
        #[source]
        cause: ParseIntError,
    },
    #[error("{name} is {} bytes, over the limit of {limit}", .name.len())]
    TooLong { name: String, limit: usize },
    #[error("status {0:#06x}")]
    Status(u16, #[source] Option<io::Error>),
    #[cfg_attr(unix, error("no home directory"))]
    #[cfg_attr(not(unix), error("no profile directory"))]
    NoHome,
    #[error(fmt = show_code)]
    Code(u8),
    #[error(transparent)]
    Context(#[from] Context<io::Error>),
    #[error(transparent)]
    Other(#[from] Box<dyn std::error::Error + Send + Sync>),
}

fn show_code(code: &u8, f: &mut fmt::Formatter) -> fmt::Result {
    write!(f, "code {code}")
}

/// A generic source; the derive named by its path.
#[derive(Debug, marrowkit::Error)]
#[error("while {doing}")]
struct Context<E> {
    doing: &'static str,
    source: E,
}

/// One message for the whole enum, one variant with its own display
/// function.
#[derive(Debug, Error)]
#[error("{kind} at line {line}")]
enum SyntaxError {
    Token {
        kind: &'static str,
        line: u32,
    },
    #[error(fmt = Self::describe_empty)]
    Empty,
}

impl SyntaxError {
    fn describe_empty(f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("file is empty")
    }
}

/// A display function for the whole enum.
#[derive(Debug, Error)]
#[error(fmt = show_limit)]
enum Limit {
    Soft(u32),
    Hard(u32),
}

fn show_limit(value: &u32, f: &mut fmt::Formatter) -> fmt::Result {
    write!(f, "limit of {value} reached")
}

/// Backtraces found by type and by `#[backtrace]`, filled by `From`.
#[derive(Debug, Error)]
#[error("bad number")]
struct NumberError {
    #[from]
    source: ParseIntError,
    backtrace: Backtrace,
}

#[derive(Debug, Error)]
#[error("bad flag")]
struct FlagError {
    #[from]
    source: ParseBoolError,
    #[backtrace]
    trace: Option<Backtrace>,
}

/// A transparent struct.
#[derive(Debug, Error)]
#[error(transparent)]
struct PublicError(#[from] AppError);

/// What `?` does, as a method that exists only for the types `AppError`
/// converts from: rust-analyzer checks that bound where it leaves `?`'s
/// own conversion unchecked.
trait IntoAppError {
    fn into_app_error(self) -> AppError;
}

impl<T> IntoAppError for T
where
    AppError: From<T>,
{
    fn into_app_error(self) -> AppError {
        AppError::from(self)
    }
}

/// The error and its chain of sources, as a command-line tool prints them.
fn report(error: &dyn std::error::Error) -> String {
    let mut text = error.to_string();
    let mut source = error.source();
    while let Some(cause) = source {
        text = format!("{text}: {cause}");
        source = cause.source();
    }
    text
}

fn number(text: &str) -> Result<u32, NumberError> {
    Ok(text.parse()?)
}

fn flag(text: &str) -> Result<bool, FlagError> {
    Ok(text.parse()?)
}

fn load(name: &'static str) -> Result<String, AppError> {
    let source = io::Error::new(io::ErrorKind::NotFound, "not found");
    Err(Context {
        doing: name,
        source,
    })?
}

fn public() -> Result<(), PublicError> {
    Err(AppError::NoHome)?
}

fn main() {
    let error = AppError::Read {
        path: "a.conf".into(),
        source: io::Error::other("denied"),
    };
    assert_eq!(error.to_string(), "cannot read a.conf"); // derived
    assert_eq!(report(&error), "cannot read a.conf: denied"); // derived

    let cause = "80x".parse::<u16>().unwrap_err();
    let error = AppError::Port {
        line: 3,
        text: "80x".into(),
        cause,
    };
    let expected = r#"line 3: "80x" is not a port: invalid digit found in string"#;
    assert_eq!(report(&error), expected); // derived
    let error = AppError::TooLong {
        name: "abcdef".into(),
        limit: 4,
    };
    assert_eq!(error.to_string(), "abcdef is 6 bytes, over the limit of 4"); // derived
    let error = AppError::Status(0x1f, None);
    assert_eq!(error.to_string(), "status 0x001f"); // derived
    assert!(error.source().is_none()); // derived
    let error = AppError::Status(1, Some(io::Error::other("reset")));
    assert!(error.source().is_some()); // derived
    assert!(AppError::NoHome.to_string().starts_with("no ")); // derived
    assert_eq!(AppError::Code(7).to_string(), "code 7"); // derived

    let error = load("loading").unwrap_err();
    assert!(matches!(error, AppError::Context(_)));
    assert_eq!(report(&error), "while loading: not found"); // derived
    let context = Context {
        doing: "saving",
        source: io::Error::other("full"),
    };
    assert_eq!(context.into_app_error().to_string(), "while saving"); // derived
    let boxed: Box<dyn std::error::Error + Send + Sync> = "disk full".into();
    let error: AppError = boxed.into_app_error(); // derived
    assert!(error.source().is_none()); // derived
    assert_eq!(error.to_string(), "disk full"); // derived

    let error = SyntaxError::Token {
        kind: "comma",
        line: 3,
    };
    assert_eq!(error.to_string(), "comma at line 3"); // derived
    assert_eq!(SyntaxError::Empty.to_string(), "file is empty"); // derived
    assert_eq!(Limit::Soft(5).to_string(), "limit of 5 reached"); // derived
    assert_eq!(Limit::Hard(9).to_string(), "limit of 9 reached"); // derived

    let error = number("x").unwrap_err();
    assert_eq!(report(&error), "bad number: invalid digit found in string"); // derived
    assert_ne!(error.backtrace.status(), BacktraceStatus::Unsupported);
    let error = flag("maybe").unwrap_err();
    assert!(error.trace.is_some());
    let boxed: Box<dyn std::error::Error> = Box::new(error); // derived
    assert_eq!(boxed.to_string(), "bad flag");

    let error = public().unwrap_err();
    assert_eq!(error.to_string(), "no home directory"); // derived
    assert_eq!(report(&error), "no home directory"); // derived
}
