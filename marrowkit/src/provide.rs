// Where the compiler offers generic member access; the derive's crate
// decides, and vouches for these tokens' use of it.
marrowkit_derive::__with_generic_member_access! {
use core::error::{Error, Request};

// Forwards a `provide` request to a source field, which may be a sized error
// or a trait object.
pub trait MarrowkitProvide: sealed::Sealed {
    fn marrowkit_provide<'a>(&'a self, request: &mut Request<'a>);
}

impl<T: Error + ?Sized> MarrowkitProvide for T {
    #[inline]
    fn marrowkit_provide<'a>(&'a self, request: &mut Request<'a>) {
        self.provide(request);
    }
}

mod sealed {
    use core::error::Error;

    pub trait Sealed {}
    impl<T: Error + ?Sized> Sealed for T {}
}
}
