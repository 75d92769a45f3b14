#[error("{0:p} {1:e} {2:b} {3:o} {4:X}")]
struct Macro(ty!(a, b), &'static str, u8, u8, u8);
