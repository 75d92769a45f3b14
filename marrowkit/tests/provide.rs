// Forwarding of `provide` requests, where the compiler offers them: the
// derive's crate keeps these tests there, as it keeps the runtime's items.

marrowkit_derive::__with_generic_member_access! {
    use marrowkit::__private21::{Backtrace, Error, MarrowkitProvide};
    use std::fmt;

    #[derive(Debug)]
    struct Inner(Backtrace);

    impl fmt::Display for Inner {
        fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
            f.write_str("inner")
        }
    }

    impl Error for Inner {
        fn provide<'a>(&'a self, request: &mut core::error::Request<'a>) {
            request.provide_ref::<Backtrace>(&self.0);
        }
    }

    #[test]
    fn requests_reach_sized_and_boxed_sources() {
        let inner = Inner(Backtrace::capture());
        let boxed: Box<dyn Error + Send + Sync> = Box::new(Inner(Backtrace::capture()));
        for source in [&inner as &dyn Error, &*boxed as &dyn Error] {
            let found = core::error::request_ref::<Backtrace>(source);
            assert!(found.is_some());
        }
        // Through the forwarding trait, as generated `provide` bodies call it.
        #[derive(Debug)]
        struct Wrapper(Box<dyn Error + Send + Sync>);
        impl fmt::Display for Wrapper {
            fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
                f.write_str("wrapper")
            }
        }
        impl Error for Wrapper {
            fn provide<'a>(&'a self, request: &mut core::error::Request<'a>) {
                self.0.marrowkit_provide(request);
            }
        }
        let wrapper = Wrapper(boxed);
        assert!(core::error::request_ref::<Backtrace>(&wrapper).is_some());
    }
}
