// A transparent struct forwards `source` and `Display` to its one field.
#[derive(Error, Debug)]
#[error(transparent)]
pub struct Opaque(Box<dyn std::error::Error + Send + Sync + 'static>);
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::marrowkit::__private21::Error for Opaque {
// CHECK:     #[allow(deprecated)]
// CHECK:     fn source(&self) -> ::core::option::Option< &(dyn ::marrowkit::__private21::Error + 'static)> {
// CHECK:         use ::marrowkit::__private21::AsDynError as _;
// CHECK:         ::marrowkit::__private21::Error::source(::marrowkit::__private21::transparent_source(&self.0).marrowkit_source().as_dyn_error())
// CHECK:     }
// CHECK: }
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::core::fmt::Display for Opaque {
// CHECK:     #[allow(deprecated, clippy::used_underscore_binding)]
// CHECK:     fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
// CHECK:         ::marrowkit::__private21::transparent_display(&self.0).marrowkit_fmt(__formatter)
// CHECK:     }
// CHECK: }

// A generic transparent struct bounds the field's type by the error trait and by Display.
#[derive(Error, Debug)]
#[error(transparent)]
pub struct Wrap<E> {
    inner: E,
}
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl<E> ::marrowkit::__private21::Error for Wrap<E> where E: ::marrowkit::__private21::Error, Self: ::core::fmt::Debug + ::core::fmt::Display {
// CHECK:     #[allow(deprecated)]
// CHECK:     fn source(&self) -> ::core::option::Option< &(dyn ::marrowkit::__private21::Error + 'static)> {
// CHECK:         use ::marrowkit::__private21::AsDynError as _;
// CHECK:         ::marrowkit::__private21::Error::source(::marrowkit::__private21::transparent_source(&self.inner).marrowkit_source().as_dyn_error())
// CHECK:     }
// CHECK: }
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl<E> ::core::fmt::Display for Wrap<E> where E: ::core::fmt::Display {
// CHECK:     #[allow(deprecated, clippy::used_underscore_binding)]
// CHECK:     fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
// CHECK:         ::marrowkit::__private21::transparent_display(&self.inner).marrowkit_fmt(__formatter)
// CHECK:     }
// CHECK: }
