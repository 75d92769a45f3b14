// Variants displayed through functions; a generic field in such a variant gets
// no display bound.
#[derive(Error, Debug)]
pub enum FmtError<T> {
    #[error(fmt = describe)]
    Named { code: u32, detail: T },
    #[error(fmt = Self::describe_unit)]
    Unit,
    #[error(fmt = helpers::tuple::<T>)]
    Tuple(T, String),
    #[error("plain {0}")]
    Plain(u32),
}
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl<T> ::marrowkit::__private21::Error for FmtError<T> where Self: ::core::fmt::Debug + ::core::fmt::Display {}
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl<T> ::core::fmt::Display for FmtError<T> {
// CHECK:     fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
// CHECK:         use ::marrowkit::__private21::AsDisplay as _;
// CHECK:         #[allow(unused_variables, deprecated, clippy::used_underscore_binding)]
// CHECK:         match self {
// CHECK:             FmtError::Named { code, detail } => describe(code, detail, __formatter),
// CHECK:             FmtError::Unit {} => Self::describe_unit(__formatter),
// CHECK:             FmtError::Tuple(_0, _1) => helpers::tuple::<T>(_0, _1, __formatter),
// CHECK:             FmtError::Plain(_0) => match (_0.as_display(),) {
// CHECK:                 (__display0,) => ::core::write!(__formatter, "plain {__display0}")
// CHECK:             },
// CHECK:         }
// CHECK:     }
// CHECK: }

// An enum-level `fmt` inherited by every variant without its own display.
#[derive(Error, Debug)]
#[error(fmt = <Self as Describe>::describe)]
pub enum Inherited {
    One { r#type: u8 },
    #[error("two")]
    Two,
}
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::marrowkit::__private21::Error for Inherited {}
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::core::fmt::Display for Inherited {
// CHECK:     fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
// CHECK:         #[allow(unused_variables, deprecated, clippy::used_underscore_binding)]
// CHECK:         match self {
// CHECK:             Inherited::One { r#type } => <Self as Describe>::describe(r#type, __formatter),
// CHECK:             Inherited::Two {} => __formatter.write_str("two"),
// CHECK:         }
// CHECK:     }
// CHECK: }
