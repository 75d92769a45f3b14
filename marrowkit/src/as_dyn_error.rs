use core::error::Error;

// Turns a source field into the trait object that `source()` returns. The
// object lives as long as the field's type allows, so a source that is not
// `'static` still works where the caller asks for no more.
pub trait AsDynError<'a>: sealed::Sealed {
    fn as_dyn_error(&self) -> &(dyn Error + 'a);
}

impl<'a, T: Error + 'a> AsDynError<'a> for T {
    #[inline]
    fn as_dyn_error(&self) -> &(dyn Error + 'a) {
        self
    }
}

impl<'a> AsDynError<'a> for dyn Error + 'a {
    #[inline]
    fn as_dyn_error(&self) -> &(dyn Error + 'a) {
        self
    }
}

impl<'a> AsDynError<'a> for dyn Error + Send + 'a {
    #[inline]
    fn as_dyn_error(&self) -> &(dyn Error + 'a) {
        self
    }
}

impl<'a> AsDynError<'a> for dyn Error + Sync + 'a {
    #[inline]
    fn as_dyn_error(&self) -> &(dyn Error + 'a) {
        self
    }
}

impl<'a> AsDynError<'a> for dyn Error + Send + Sync + 'a {
    #[inline]
    fn as_dyn_error(&self) -> &(dyn Error + 'a) {
        self
    }
}

mod sealed {
    use core::error::Error;

    pub trait Sealed {}
    impl<T: Error> Sealed for T {}
    impl Sealed for dyn Error + '_ {}
    impl Sealed for dyn Error + Send + '_ {}
    impl Sealed for dyn Error + Sync + '_ {}
    impl Sealed for dyn Error + Send + Sync + '_ {}
}
