use core::fmt::Display;
#[cfg(feature = "std")]
use std::path::{self, Path, PathBuf};

// Makes a field formattable with `{}`: generated code calls it on a reference
// to the field. Any `Display` type formats as itself; paths, which have no
// `Display` of their own, format through `Path::display`.
pub trait AsDisplay<'a>: sealed::Sealed {
    type Target: Display;

    fn as_display(&'a self) -> Self::Target;
}

impl<'a, T: Display + ?Sized + 'a> AsDisplay<'a> for &T {
    type Target = &'a T;

    #[inline]
    fn as_display(&'a self) -> Self::Target {
        *self
    }
}

#[cfg(feature = "std")]
impl<'a> AsDisplay<'a> for Path {
    type Target = path::Display<'a>;

    #[inline]
    fn as_display(&'a self) -> Self::Target {
        self.display()
    }
}

#[cfg(feature = "std")]
impl<'a> AsDisplay<'a> for PathBuf {
    type Target = path::Display<'a>;

    #[inline]
    fn as_display(&'a self) -> Self::Target {
        self.display()
    }
}

mod sealed {
    use core::fmt::Display;
    #[cfg(feature = "std")]
    use std::path::{Path, PathBuf};

    pub trait Sealed {}
    impl<T: Display + ?Sized> Sealed for &T {}
    #[cfg(feature = "std")]
    impl Sealed for Path {}
    #[cfg(feature = "std")]
    impl Sealed for PathBuf {}
}
