// `#[from]` beside a backtrace field found by its type: the conversion captures one.
#[derive(Error, Debug)]
#[error("read failed")]
pub struct ReadError {
    #[from]
    source: std::io::Error,
    backtrace: std::backtrace::Backtrace,
}

// A tuple struct with an Option-typed `#[from]` field and an optional backtrace.
#[derive(Error, Debug)]
#[error("parse failed")]
pub struct ParseFailure(#[from] Option<std::num::ParseIntError>, #[backtrace] Option<std::backtrace::Backtrace>);

// One field that is both the source and the backtrace: `provide` forwards to it alone.
#[derive(Error, Debug)]
#[error("inner failed")]
pub struct Forward {
    #[from]
    #[backtrace]
    source: InnerError,
}
