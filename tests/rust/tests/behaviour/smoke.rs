use std::error::Error as _;

#[derive(Debug, marrowkit::Error)]
#[error("cannot read config")]
struct ConfigError {
    #[source]
    cause: std::io::Error,
}

#[test]
fn message_and_source() {
    let error = ConfigError { cause: std::io::Error::other("disk gone") };
    assert_eq!(error.to_string(), "cannot read config");
    assert_eq!(error.source().map(ToString::to_string).as_deref(), Some("disk gone"));
}
