#[error("failed")]
struct Failed {
    #[from]
    source: Option<std::io::Error>,
    backtrace: Option<std::backtrace::Backtrace>,
}
