#[error("chemin {café}, {col·lecció:?}, {名前:>4} {e\u{301}} {€x}")]
struct Unicode<T> {
    café: std::path::PathBuf,
    col·lecció: Vec<u8>,
    名前: T,
}
