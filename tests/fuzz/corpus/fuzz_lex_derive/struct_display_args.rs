#[error("cannot open {path}: {0:?} {n:>8} {:x}", .inner, n = self.count, path = .path.display())]
pub struct OpenError<'a, T: Clone + 'a, const N: usize>
where
    T: Default,
{
    path: &'a std::path::Path,
    #[source]
    cause: std::io::Error,
    inner: T,
    count: [u8; N],
}
