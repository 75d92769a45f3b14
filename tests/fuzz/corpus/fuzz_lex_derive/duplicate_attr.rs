#[error("a")]
#[error("b")]
struct Twice(#[source] #[source] std::io::Error);
