use core::fmt::{self, Pointer};

// Wraps a reference to a field so that `{:p}` prints the pointer the field
// holds rather than the address of the field itself.
pub struct Var<'a, T: ?Sized>(pub &'a T);

impl<T: Pointer + ?Sized> Pointer for Var<'_, T> {
    #[inline]
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        Pointer::fmt(self.0, formatter)
    }
}
