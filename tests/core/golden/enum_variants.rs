// Unit, tuple and struct variants; a transparent variant; an inherited
// display is not used because every variant has its own.
#[derive(Error, Debug)]
pub enum StoreError {
    #[error("store is closed")]
    Closed,
    #[error("io error on {0}")]
    Io(String, #[source] std::io::Error),
    #[error("key missing: {source}")]
    Missing {
        #[from]
        source: KeyError,
        backtrace: std::backtrace::Backtrace,
    },
    #[error("optional cause")]
    Maybe {
        #[source]
        cause: Option<std::io::Error>,
        #[backtrace]
        trace: Option<std::backtrace::Backtrace>,
    },
    #[error(transparent)]
    Other(#[from] anyhow_like::Error),
}

// An enum-level message inherited by every variant, displaying `self`.
#[derive(Error, Debug)]
#[error("failed: {self:?}")]
pub enum Failed {
    First,
    Second(u8),
}

// No variants: `* self` is matched with no arms.
#[derive(Error, Debug)]
pub enum Never {}
