#[error("{0} {}", 1, x = 2)]
enum Pos {
    V(u8),
}
