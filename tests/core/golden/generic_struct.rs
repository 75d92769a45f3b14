// Type parameters in the source and in the message get inferred bounds; the
// declared where clause comes first.
#[derive(Error, Debug)]
#[error("{value:?} at {pos}")]
pub struct Located<E, P: Copy>
where
    P: Default,
{
    #[source]
    cause: Option<E>,
    value: Vec<E>,
    pos: P,
}
// CHECK: #[allow(unused_qualifications, clippy::trait_duplication_in_bounds, clippy::type_repetition_in_bounds)]
// CHECK: #[automatically_derived]
// CHECK: impl<E, P: Copy> ::marrowkit::__private21::Error for Located<E, P> where P: Default, E: ::marrowkit::__private21::Error + 'static, Self: ::core::fmt::Debug + ::core::fmt::Display {
// CHECK:     #[allow(deprecated)]
// CHECK:     fn source(&self) -> ::core::option::Option< &(dyn ::marrowkit::__private21::Error + 'static)> {
// CHECK:         use ::marrowkit::__private21::AsDynError as _;
// CHECK:         ::core::option::Option::Some(::marrowkit::__private21::marked_source_ref(self.cause.as_ref()?).marrowkit_source().as_dyn_error())
// CHECK:     }
// CHECK: }
// CHECK: #[allow(unused_qualifications, clippy::trait_duplication_in_bounds, clippy::type_repetition_in_bounds)]
// CHECK: #[automatically_derived]
// CHECK: impl<E, P: Copy> ::core::fmt::Display for Located<E, P> where P: Default, Vec<E>: ::core::fmt::Debug, P: ::core::fmt::Display {
// CHECK:     #[allow(clippy::used_underscore_binding)]
// CHECK:     fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
// CHECK:         use ::marrowkit::__private21::AsDisplay as _;
// CHECK:         #[allow(unused_variables, deprecated)]
// CHECK:         let Self { cause, value, pos } = self;
// CHECK:         match (value, pos.as_display(),) {
// CHECK:             (__field_value, __display_pos,) => ::core::write!(__formatter, "{__field_value:?} at {__display_pos}")
// CHECK:         }
// CHECK:     }
// CHECK: }

// A struct generic over a lifetime only: no `Self` bounds, lifetime lints on `From`.
#[derive(Error, Debug)]
#[error("bad input {text}")]
pub struct BadInput<'a> {
    text: &'a str,
    #[from]
    source: std::fmt::Error,
}
// CHECK: ::core::compile_error! {
// CHECK:     "deriving From requires no fields other than source and backtrace"
// CHECK: }
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl<'a> ::marrowkit::__private21::Error for BadInput<'a> where for<'workaround> BadInput<'a> : ::core::fmt::Debug, {}
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl<'a> ::core::fmt::Display for BadInput<'a> {
// CHECK:     fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { ::core::unreachable!() }
// CHECK: }

// Without a display attribute only the error implementation is made; it still
// requires `Self: Debug + Display`.
#[derive(Error, Debug)]
pub struct Bare<T> {
    value: T,
}
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl<T> ::marrowkit::__private21::Error for Bare<T> where Self: ::core::fmt::Debug + ::core::fmt::Display {}
