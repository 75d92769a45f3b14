// A generic enum: source bounds from the source arms, display bounds from the
// formatted fields, then the `Self` bounds.
#[derive(Error, Debug)]
pub enum Outcome<'a, E, T: Clone>
where
    T: Default,
{
    #[error("value {0:?} rejected")]
    Rejected(T),
    #[error("failed")]
    Failed(#[from] E),
    #[error(transparent)]
    Nested(Box<T>),
    #[error("borrowed {text}")]
    Borrowed { text: &'a str },
}
// CHECK: #[allow(unused_qualifications, clippy::trait_duplication_in_bounds, clippy::type_repetition_in_bounds)]
// CHECK: #[automatically_derived]
// CHECK: impl<'a, E, T: Clone> ::marrowkit::__private21::Error for Outcome<'a, E, T> where T: Default, E: ::marrowkit::__private21::Error + 'static, Box<T> : ::marrowkit::__private21::Error, Self: ::core::fmt::Debug + ::core::fmt::Display {
// CHECK:     fn source(&self) -> ::core::option::Option< &(dyn ::marrowkit::__private21::Error + 'static)> {
// CHECK:         use ::marrowkit::__private21::AsDynError as _;
// CHECK:         #[allow(deprecated)]
// CHECK:         match self {
// CHECK:             Outcome::Rejected { .. } => ::core::option::Option::None,
// CHECK:             Outcome::Failed { 0: source, .. } => ::core::option::Option::Some(::marrowkit::__private21::from_source_ref(source).marrowkit_source().as_dyn_error()),
// CHECK:             Outcome::Nested { 0: transparent } => ::marrowkit::__private21::Error::source(::marrowkit::__private21::transparent_source_ref(transparent).marrowkit_source().as_dyn_error()),
// CHECK:             Outcome::Borrowed { .. } => ::core::option::Option::None,
// CHECK:         }
// CHECK:     }
// CHECK: }
// CHECK: #[allow(unused_qualifications, clippy::trait_duplication_in_bounds, clippy::type_repetition_in_bounds)]
// CHECK: #[automatically_derived]
// CHECK: impl<'a, E, T: Clone> ::core::fmt::Display for Outcome<'a, E, T> where T: Default, T: ::core::fmt::Debug, Box<T> : ::core::fmt::Display {
// CHECK:     fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
// CHECK:         use ::marrowkit::__private21::AsDisplay as _;
// CHECK:         #[allow(unused_variables, deprecated, clippy::used_underscore_binding)]
// CHECK:         match self {
// CHECK:             Outcome::Rejected(_0) => match (_0,) {
// CHECK:                 (__field0,) => ::core::write!(__formatter, "value {__field0:?} rejected")
// CHECK:             },
// CHECK:             Outcome::Failed(_0) => __formatter.write_str("failed"),
// CHECK:             Outcome::Nested(_0) => ::marrowkit::__private21::transparent_display(_0).marrowkit_fmt(__formatter),
// CHECK:             Outcome::Borrowed { text } => match (text.as_display(),) {
// CHECK:                 (__display_text,) => ::core::write!(__formatter, "borrowed {__display_text}")
// CHECK:             },
// CHECK:         }
// CHECK:     }
// CHECK: }
// CHECK: #[allow(deprecated, unused_qualifications, clippy::elidable_lifetime_names, clippy::needless_lifetimes,)]
// CHECK: #[automatically_derived]
// CHECK: impl<'a, E, T: Clone> ::core::convert::From<E> for Outcome<'a, E, T> where T: Default, {
// CHECK:     #[allow(clippy::redundant_field_names)]
// CHECK:     fn from(source: E) -> Self {
// CHECK:         Outcome::Failed { 0: source, }
// CHECK:     }
// CHECK: }

// A generic enum without any display form: no Display implementation.
#[derive(Error, Debug)]
pub enum Plain<E> {
    A(#[source] E),
    B,
}
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl<E> ::marrowkit::__private21::Error for Plain<E> where E: ::marrowkit::__private21::Error + 'static, Self: ::core::fmt::Debug + ::core::fmt::Display {
// CHECK:     fn source(&self) -> ::core::option::Option< &(dyn ::marrowkit::__private21::Error + 'static)> {
// CHECK:         use ::marrowkit::__private21::AsDynError as _;
// CHECK:         #[allow(deprecated)]
// CHECK:         match self {
// CHECK:             Plain::A { 0: source, .. } => ::core::option::Option::Some(::marrowkit::__private21::marked_source_ref(source).marrowkit_source().as_dyn_error()),
// CHECK:             Plain::B { .. } => ::core::option::Option::None,
// CHECK:         }
// CHECK:     }
// CHECK: }
