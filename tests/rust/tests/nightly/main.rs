// Tests that need a nightly compiler; the target is empty elsewhere.
#![cfg(feature = "nightly")]
#![cfg_attr(feature = "nightly", feature(error_generic_member_access))]

use std::backtrace::Backtrace;

#[derive(Debug, marrowkit::Error)]
#[error("with a backtrace")]
struct WithBacktrace {
    backtrace: Backtrace,
}

#[test]
fn backtrace_is_provided() {
    let error = WithBacktrace { backtrace: Backtrace::capture() };
    assert!(core::error::request_ref::<Backtrace>(&error).is_some());
}
