use std::backtrace::Backtrace;
use std::io;

#[derive(marrowkit::Error, Debug)]
#[error("a")]
#[error("b")]
struct TwoFormats;

#[derive(marrowkit::Error, Debug)]
#[error(transparent)]
#[error(transparent)]
struct TwoTransparent(io::Error);

#[derive(marrowkit::Error, Debug)]
enum TwoFmt {
    #[error(fmt = fmt_two)]
    #[error(fmt = fmt_two)]
    A,
}

#[derive(marrowkit::Error, Debug)]
#[error("x")]
struct TwoSource {
    #[source]
    #[source]
    cause: io::Error,
}

#[derive(marrowkit::Error, Debug)]
#[error("x")]
struct TwoBacktrace {
    #[backtrace]
    #[backtrace]
    trace: Backtrace,
}

#[derive(marrowkit::Error, Debug)]
#[error("x")]
struct TwoFrom {
    #[from]
    #[from]
    cause: io::Error,
}

fn fmt_two(f: &mut std::fmt::Formatter) -> std::fmt::Result {
    f.write_str("two")
}

fn assert_error<T: std::error::Error>() {}

fn main() {
    assert_error::<TwoFormats>();
    assert_error::<TwoTransparent>();
    assert_error::<TwoFmt>();
    assert_error::<TwoSource>();
    assert_error::<TwoBacktrace>();
    assert_error::<TwoFrom>();
}
