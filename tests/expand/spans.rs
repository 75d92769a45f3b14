// Where the tokens that marrowkit-expand --spans lists point.
#[derive(Error)]
#[error("cannot open {path}")]
struct OpenError {
    path: String,
    #[source]
    cause: std::io::Error,
}

#[derive(Error)]
#[error("a")]
#[error("b")]
struct Twice;
