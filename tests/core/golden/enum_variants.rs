// Unit, tuple and struct variants; a transparent variant; an inherited
// display is not used because every variant has its own.
#[derive(Error, Debug)]
pub enum StoreError {
    #[error("store is closed")]
    Closed,
    #[error("io error on {0}")]
    Io(String, #[source] std::io::Error),
    #[error("key missing: {source}")]
    Missing {
        #[from]
        source: KeyError,
        backtrace: std::backtrace::Backtrace,
    },
    #[error("optional cause")]
    Maybe {
        #[source]
        cause: Option<std::io::Error>,
        #[backtrace]
        trace: Option<std::backtrace::Backtrace>,
    },
    #[error(transparent)]
    Other(#[from] anyhow_like::Error),
}
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::marrowkit::__private21::Error for StoreError {
// CHECK:     fn source(&self) -> ::core::option::Option< &(dyn ::marrowkit::__private21::Error + 'static)> {
// CHECK:         use ::marrowkit::__private21::AsDynError as _;
// CHECK:         #[allow(deprecated)]
// CHECK:         match self {
// CHECK:             StoreError::Closed { .. } => ::core::option::Option::None,
// CHECK:             StoreError::Io { 1: source, .. } => ::core::option::Option::Some(::marrowkit::__private21::marked_source_ref(source).marrowkit_source().as_dyn_error()),
// CHECK:             StoreError::Missing { source: source, .. } => ::core::option::Option::Some(::marrowkit::__private21::from_source_ref(source).marrowkit_source().as_dyn_error()),
// CHECK:             StoreError::Maybe { cause: source, .. } => ::core::option::Option::Some(::marrowkit::__private21::marked_source_ref(source.as_ref()?).marrowkit_source().as_dyn_error()),
// CHECK:             StoreError::Other { 0: transparent } => ::marrowkit::__private21::Error::source(::marrowkit::__private21::transparent_source_ref(transparent).marrowkit_source().as_dyn_error()),
// CHECK:         }
// CHECK:     }
// CHECK:     fn provide<'_request>(&'_request self, request: &mut ::core::error::Request<'_request>) {
// CHECK:         #[allow(deprecated)]
// CHECK:         match self {
// CHECK:             StoreError::Closed { .. } => {} StoreError::Io { .. } => {} StoreError::Missing {
// CHECK:                 backtrace: backtrace,
// CHECK:                 source: source, ..
// CHECK:             }
// CHECK:             => {
// CHECK:                 use ::marrowkit::__private21::MarrowkitProvide as _;
// CHECK:                 ::marrowkit::__private21::provided_source_ref(source).marrowkit_source().marrowkit_provide(request);
// CHECK:                 request.provide_ref:: < ::marrowkit::__private21::Backtrace>(backtrace);
// CHECK:             }
// CHECK:             StoreError::Maybe { trace: backtrace, .. } => {
// CHECK:                 if let ::core::option::Option::Some(backtrace) = backtrace {
// CHECK:                     request.provide_ref:: < ::marrowkit::__private21::Backtrace>(backtrace);
// CHECK:                 }
// CHECK:             }
// CHECK:             StoreError::Other { .. } => {}
// CHECK:         }
// CHECK:     }
// CHECK: }
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::core::fmt::Display for StoreError {
// CHECK:     fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
// CHECK:         use ::marrowkit::__private21::AsDisplay as _;
// CHECK:         #[allow(unused_variables, deprecated, clippy::used_underscore_binding)]
// CHECK:         match self {
// CHECK:             StoreError::Closed {} => __formatter.write_str("store is closed"),
// CHECK:             StoreError::Io(_0, _1) => match (_0.as_display(),) {
// CHECK:                 (__display0,) => ::core::write!(__formatter, "io error on {__display0}")
// CHECK:             },
// CHECK:             StoreError::Missing { source, backtrace } => match (source.as_display(),) {
// CHECK:                 (__display_source,) => ::core::write!(__formatter, "key missing: {__display_source}")
// CHECK:             },
// CHECK:             StoreError::Maybe { cause, trace } => __formatter.write_str("optional cause"),
// CHECK:             StoreError::Other(_0) => ::marrowkit::__private21::transparent_display(_0).marrowkit_fmt(__formatter),
// CHECK:         }
// CHECK:     }
// CHECK: }
// CHECK: #[allow(deprecated, unused_qualifications,)]
// CHECK: #[automatically_derived]
// CHECK: impl ::core::convert::From<KeyError> for StoreError {
// CHECK:     #[allow(clippy::redundant_field_names)]
// CHECK:     fn from(source: KeyError) -> Self {
// CHECK:         StoreError::Missing {
// CHECK:             source: source,
// CHECK:             backtrace: ::core::convert::From::from(::marrowkit::__private21::Backtrace::capture()),
// CHECK:         }
// CHECK:     }
// CHECK: }
// CHECK: #[allow(deprecated, unused_qualifications,)]
// CHECK: #[automatically_derived]
// CHECK: impl ::core::convert::From<anyhow_like::Error> for StoreError {
// CHECK:     #[allow(clippy::redundant_field_names)]
// CHECK:     fn from(source: anyhow_like::Error) -> Self {
// CHECK:         StoreError::Other { 0: source, }
// CHECK:     }
// CHECK: }

// An enum-level message inherited by every variant, displaying `self`.
#[derive(Error, Debug)]
#[error("failed: {self:?}")]
pub enum Failed {
    First,
    Second(u8),
}
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::marrowkit::__private21::Error for Failed {}
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::core::fmt::Display for Failed {
// CHECK:     fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
// CHECK:         #[allow(unused_variables, deprecated, clippy::used_underscore_binding)]
// CHECK:         match self {
// CHECK:             Failed::First {} => ::core::write!(__formatter, "failed: {self:?}"),
// CHECK:             Failed::Second(_0) => ::core::write!(__formatter, "failed: {self:?}"),
// CHECK:         }
// CHECK:     }
// CHECK: }

// No variants: `* self` is matched with no arms.
#[derive(Error, Debug)]
pub enum Never {}
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::marrowkit::__private21::Error for Never {}
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::core::fmt::Display for Never {
// CHECK:     fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
// CHECK:         #[allow(unused_variables, deprecated, clippy::used_underscore_binding)]
// CHECK:         match * self {}
// CHECK:     }
// CHECK: }
