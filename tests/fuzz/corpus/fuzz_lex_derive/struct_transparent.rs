#[error(transparent)]
pub struct Opaque(#[from] Box<dyn std::error::Error + Send + Sync + 'static>);
