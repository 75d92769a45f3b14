#[error("{}", "code")]
enum Code {
    A,
    B(u8),
}
