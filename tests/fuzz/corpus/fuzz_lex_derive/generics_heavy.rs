#[error("{0}")]
pub(crate) struct Gen<'a, 'b: 'a, T: ?Sized + for<'c> Fn(&'c T) -> &'c U + 'a, U = Vec<Box<[T; 3]>>, const N: usize = { 3 }>(
    &'a T,
    <T as Iterator>::Item,
    fn(&'b U) -> impl Sized,
    (dyn Send + 'a, [u8; N]),
)
where
    U: Clone,
    for<'x> &'x U: IntoIterator;
