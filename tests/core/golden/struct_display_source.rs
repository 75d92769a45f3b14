// A message naming a field, and a source field marked explicitly.
#[derive(Error, Debug)]
#[error("cannot open {path}")]
pub struct OpenError {
    path: String,
    #[source]
    cause: std::io::Error,
}

// A unit struct with a plain message and no source.
#[derive(Error, Debug)]
#[error("timed out")]
pub struct Timeout;

// A tuple struct whose field named by position is the source by its `#[source]` mark.
#[derive(Error, Debug)]
#[error("code {0:#x}")]
pub struct Coded(u32, #[source] Option<std::io::Error>);
