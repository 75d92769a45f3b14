use std::backtrace::Backtrace;
use std::io;

#[derive(marrowkit::Error, Debug)]
#[error("x")]
#[from]
struct FromOnStruct {
    cause: io::Error,
}

#[derive(marrowkit::Error, Debug)]
#[source]
enum SourceOnEnum {
    #[error("a")]
    A(io::Error),
}

#[derive(marrowkit::Error, Debug)]
enum BacktraceOnVariant {
    #[error("a")]
    #[backtrace]
    A(Backtrace),
}

#[derive(marrowkit::Error, Debug)]
#[error("x")]
struct TransparentOnField {
    #[error(transparent)]
    cause: io::Error,
}

#[derive(marrowkit::Error, Debug)]
#[error("x")]
struct FormatOnField {
    #[error("field")]
    cause: io::Error,
}

#[derive(marrowkit::Error, Debug)]
enum FmtOnField {
    #[error("a")]
    A(#[error(fmt = show)] u8),
}

fn show(_: &u8, f: &mut std::fmt::Formatter) -> std::fmt::Result {
    f.write_str("show")
}

fn assert_error<T: std::error::Error>() {}

fn main() {
    assert_error::<FromOnStruct>();
    assert_error::<SourceOnEnum>();
    assert_error::<BacktraceOnVariant>();
    assert_error::<TransparentOnField>();
    assert_error::<FormatOnField>();
    assert_error::<FmtOnField>();
}
