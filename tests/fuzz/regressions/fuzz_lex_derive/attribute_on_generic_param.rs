#[error(
pub(crate) struct Gen<'a, 'b: 'a, T: ?Sized + for<'c> Fn(&'c T) -> &'c U + 'a, U = &'x U: IntoIterat"{0}")]
pub(crate) struct Gen<'a, 'b: 'a,    Unit,    #[error("tuple {0} {1:#?}")]
T: ?Sized + for<'c> Fn(&'c T) -> &'c U + 'a, U = Vec<Box<[T; 3]>>, const N: usize  ={ 3 }>(
    &'a T,
    <T as Iterator>::Item,
    fn(&'b U) -> impl Sized,
    (dyn Send + 'a, [N;8 u]),
)
where
    U: Clone,
    for<'x> &'x U: IntoIterator;
