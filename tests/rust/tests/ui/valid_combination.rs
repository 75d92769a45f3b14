use std::io;

// Two fields would break a later rule too; only the first failure is reported.
#[derive(marrowkit::Error, Debug)]
#[error(transparent)]
#[error("x")]
struct TransparentAndFormat(io::Error, u8);

#[derive(marrowkit::Error, Debug)]
enum TransparentAndFmt {
    #[error(transparent)]
    #[error(fmt = show)]
    A(io::Error),
}

#[derive(marrowkit::Error, Debug)]
enum FmtAndFormat {
    #[error(fmt = show)]
    #[error("a")]
    A(io::Error),
}

#[derive(marrowkit::Error, Debug)]
#[error(transparent)]
struct TransparentTwoFields(io::Error, u8);

#[derive(marrowkit::Error, Debug)]
enum TransparentUnitVariant {
    #[error(transparent)]
    A,
}

#[derive(marrowkit::Error, Debug)]
#[error(transparent)]
struct TransparentStructSource {
    #[source]
    cause: io::Error,
}

#[derive(marrowkit::Error, Debug)]
enum TransparentVariantSource {
    #[error(transparent)]
    A(#[source] io::Error),
}

#[derive(marrowkit::Error, Debug)]
#[error(fmt = show)]
struct FmtOnStruct;

#[derive(marrowkit::Error, Debug)]
enum MissingDisplay {
    #[error("a")]
    A,
    B,
    #[error(transparent)]
    C,
}

fn show<T>(_: T, f: &mut std::fmt::Formatter) -> std::fmt::Result {
    f.write_str("show")
}

fn assert_error<T: std::error::Error>() {}

fn main() {
    assert_error::<TransparentAndFormat>();
    assert_error::<TransparentAndFmt>();
    assert_error::<FmtAndFormat>();
    assert_error::<TransparentTwoFields>();
    assert_error::<TransparentUnitVariant>();
    assert_error::<TransparentStructSource>();
    assert_error::<TransparentVariantSource>();
    assert_error::<FmtOnStruct>();
    assert_error::<MissingDisplay>();
}
