// What marrowkit-expand prints for accepted and rejected declarations.
use marrowkit::Error;

#[derive(Debug, Error)]
#[error("cannot read {path}")]
pub struct ReadError {
    path: String,
    #[source]
    cause: std::io::Error,
}

// Not derived, so not shown.
#[derive(Debug)]
struct Plain;

mod nested {
    #[derive(Debug, marrowkit::Error)]
    pub enum ParseError {
        #[error("empty input")]
        Empty,
        #[error(transparent)]
        Read(#[from] super::ReadError),
    }
}

#[derive(Error, Debug)]
#[error("two conversions")]
struct Twice {
    #[from]
    first: std::io::Error,
    #[from]
    second: std::fmt::Error,
}

#[derive(Error)]
union Bits {
    int: u32,
    float: f32,
}

#[derive(Error)]
fn not_a_type() {}
