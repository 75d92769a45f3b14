#[error]
#[error(transparent, "x")]
#[source = 1]
enum Bad {
    #[from(x)]
    #[backtrace]
    A,
}
