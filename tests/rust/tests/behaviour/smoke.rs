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

// Attributes forwarded as `meta` fragments reach the derive inside invisible
// groups, and the derive is added by the macro.
macro_rules! forwarded {
    ($(#[$meta:meta])* $name:ident { $($fields:tt)* }) => {
        #[derive(Debug, marrowkit::Error)]
        $(#[$meta])*
        struct $name { $($fields)* }
    };
}

forwarded! {
    #[error("cannot load {}", .path)]
    Load { path: String, #[source] cause: std::io::Error }
}

forwarded! {
    #[error(transparent)]
    Forwarded { source: std::io::Error }
}

#[test]
fn attributes_forwarded_as_meta_fragments() {
    let load = Load { path: "a.toml".into(), cause: std::io::Error::other("gone") };
    assert_eq!(load.to_string(), "cannot load a.toml");
    assert_eq!(load.source().map(ToString::to_string).as_deref(), Some("gone"));
    assert_eq!(Forwarded { source: std::io::Error::other("inner") }.to_string(), "inner");
}
