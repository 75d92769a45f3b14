use std::backtrace::Backtrace;
use std::io;

#[derive(marrowkit::Error, Debug)]
#[error("x")]
struct SourceWithArgs {
    #[source(cause)]
    cause: io::Error,
}

#[derive(marrowkit::Error, Debug)]
#[error("x")]
struct BacktraceWithValue {
    #[backtrace = true]
    trace: Backtrace,
}

#[derive(marrowkit::Error, Debug)]
#[error]
struct BareError;

#[derive(marrowkit::Error, Debug)]
#[error = "x"]
struct NameValueError;

#[derive(marrowkit::Error, Debug)]
#[error(42)]
struct NotAFormat;

#[derive(marrowkit::Error, Debug)]
#[error()]
struct EmptyError;

#[derive(marrowkit::Error, Debug)]
#[error(transparent, "x")]
struct TransparentThenMore(io::Error);

#[derive(marrowkit::Error, Debug)]
enum FmtWithoutEquals {
    #[error(fmt show)]
    A,
}

#[derive(marrowkit::Error, Debug)]
enum FmtNotAPath {
    #[error(fmt = 1)]
    A,
}

#[derive(marrowkit::Error, Debug)]
#[error("{}", .0u8)]
struct SuffixedIndex(u8);

#[derive(marrowkit::Error, Debug)]
#[error("{}", Some(.4294967296))]
struct HugeIndexInGroup(u8);

fn assert_error<T: std::error::Error>() {}

fn main() {
    assert_error::<SourceWithArgs>();
    assert_error::<BacktraceWithValue>();
    assert_error::<BareError>();
    assert_error::<NameValueError>();
    assert_error::<NotAFormat>();
    assert_error::<EmptyError>();
    assert_error::<TransparentThenMore>();
    assert_error::<FmtWithoutEquals>();
    assert_error::<FmtNotAPath>();
    assert_error::<SuffixedIndex>();
    assert_error::<HugeIndexInGroup>();
}
