#[derive(Debug)]
pub enum DataError<E: std::error::Error + 'static> {
    #[error("unit")]
    Unit,
    #[error("tuple {0} {1:#?}")]
    Tuple(u32, Option<String>),
    #[error(transparent)]
    Io(#[from] std::io::Error),
    #[error(fmt = describe)]
    Described { code: u32, detail: E },
    #[error(fmt = <Self as Describe>::describe)]
    Qualified(E),
    #[error("{source}")]
    Source { source: E, #[backtrace] trace: std::backtrace::Backtrace },
    #[error("from {0}")]
    From(#[from] #[backtrace] E, std::backtrace::Backtrace),
}
