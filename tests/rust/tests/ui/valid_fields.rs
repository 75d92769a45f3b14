use std::backtrace::Backtrace;
use std::borrow::Cow;
use std::io;

#[derive(marrowkit::Error, Debug)]
#[error("x")]
struct FromTwice {
    #[from]
    a: io::Error,
    #[from]
    b: io::Error,
}

#[derive(marrowkit::Error, Debug)]
enum SourceTwice {
    #[error("a")]
    A(#[source] io::Error, #[source] io::Error),
}

#[derive(marrowkit::Error, Debug)]
#[error("x")]
struct BacktraceTwice {
    #[backtrace]
    a: Backtrace,
    #[backtrace]
    b: Backtrace,
}

#[derive(marrowkit::Error, Debug)]
#[error("x")]
struct FromNotSource {
    #[from]
    a: io::Error,
    #[source]
    b: io::Error,
}

#[derive(marrowkit::Error, Debug)]
#[error("x")]
struct FromWithExtra {
    #[from]
    source: io::Error,
    extra: u8,
}

#[derive(marrowkit::Error, Debug)]
#[error("x")]
struct BorrowedSource<'a> {
    #[source]
    inner: Box<Cow<'a, str>>,
}

fn assert_error<T: std::error::Error>() {}

fn main() {
    assert_error::<FromTwice>();
    assert_error::<SourceTwice>();
    assert_error::<BacktraceTwice>();
    assert_error::<FromNotSource>();
    assert_error::<FromWithExtra>();
    assert_error::<BorrowedSource<'static>>();
}
