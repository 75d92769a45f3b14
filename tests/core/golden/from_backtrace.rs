// `#[from]` beside a backtrace field found by its type: the conversion captures one.
#[derive(Error, Debug)]
#[error("read failed")]
pub struct ReadError {
    #[from]
    source: std::io::Error,
    backtrace: std::backtrace::Backtrace,
}
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::marrowkit::__private21::Error for ReadError {
// CHECK:     #[allow(deprecated)]
// CHECK:     fn source(&self) -> ::core::option::Option< &(dyn ::marrowkit::__private21::Error + 'static)> {
// CHECK:         use ::marrowkit::__private21::AsDynError as _;
// CHECK:         ::core::option::Option::Some(::marrowkit::__private21::from_source(&self.source).marrowkit_source().as_dyn_error())
// CHECK:     }
// CHECK:     #[allow(deprecated)]
// CHECK:     fn provide<'_request>(&'_request self, request: &mut ::core::error::Request<'_request>) {
// CHECK:         use ::marrowkit::__private21::MarrowkitProvide as _;
// CHECK:         ::marrowkit::__private21::provided_source(&self.source).marrowkit_source().marrowkit_provide(request);
// CHECK:         request.provide_ref:: < ::marrowkit::__private21::Backtrace>(&self.backtrace);
// CHECK:     }
// CHECK: }
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::core::fmt::Display for ReadError {
// CHECK:     #[allow(clippy::used_underscore_binding)]
// CHECK:     fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
// CHECK:         #[allow(unused_variables, deprecated)]
// CHECK:         let Self { source, backtrace } = self;
// CHECK:         __formatter.write_str("read failed")
// CHECK:     }
// CHECK: }
// CHECK: #[allow(deprecated, unused_qualifications,)]
// CHECK: #[automatically_derived]
// CHECK: impl ::core::convert::From<std::io::Error> for ReadError {
// CHECK:     #[allow(clippy::redundant_field_names)]
// CHECK:     fn from(source: std::io::Error) -> Self {
// CHECK:         ReadError {
// CHECK:             source: source,
// CHECK:             backtrace: ::core::convert::From::from(::marrowkit::__private21::Backtrace::capture()),
// CHECK:         }
// CHECK:     }
// CHECK: }

// A tuple struct with an Option-typed `#[from]` field and an optional backtrace.
#[derive(Error, Debug)]
#[error("parse failed")]
pub struct ParseFailure(#[from] Option<std::num::ParseIntError>, #[backtrace] Option<std::backtrace::Backtrace>);
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::marrowkit::__private21::Error for ParseFailure {
// CHECK:     #[allow(deprecated)]
// CHECK:     fn source(&self) -> ::core::option::Option< &(dyn ::marrowkit::__private21::Error + 'static)> {
// CHECK:         use ::marrowkit::__private21::AsDynError as _;
// CHECK:         ::core::option::Option::Some(::marrowkit::__private21::from_source_ref(self.0.as_ref()?).marrowkit_source().as_dyn_error())
// CHECK:     }
// CHECK:     #[allow(deprecated)]
// CHECK:     fn provide<'_request>(&'_request self, request: &mut ::core::error::Request<'_request>) {
// CHECK:         use ::marrowkit::__private21::MarrowkitProvide as _;
// CHECK:         if let ::core::option::Option::Some(source) = &self.0 {
// CHECK:             ::marrowkit::__private21::provided_source_ref(source).marrowkit_source().marrowkit_provide(request);
// CHECK:         }
// CHECK:         if let ::core::option::Option::Some(backtrace) = &self.1 {
// CHECK:             request.provide_ref:: < ::marrowkit::__private21::Backtrace>(backtrace);
// CHECK:         }
// CHECK:     }
// CHECK: }
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::core::fmt::Display for ParseFailure {
// CHECK:     #[allow(clippy::used_underscore_binding)]
// CHECK:     fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
// CHECK:         #[allow(unused_variables, deprecated)]
// CHECK:         let Self(_0, _1) = self;
// CHECK:         __formatter.write_str("parse failed")
// CHECK:     }
// CHECK: }
// CHECK: #[allow(deprecated, unused_qualifications,)]
// CHECK: #[automatically_derived]
// CHECK: impl ::core::convert::From<std::num::ParseIntError> for ParseFailure {
// CHECK:     #[allow(clippy::redundant_field_names)]
// CHECK:     fn from(source: std::num::ParseIntError) -> Self {
// CHECK:         ParseFailure {
// CHECK:             0: ::core::option::Option::Some(source),
// CHECK:             1: ::core::option::Option::Some(::marrowkit::__private21::Backtrace::capture()),
// CHECK:         }
// CHECK:     }
// CHECK: }

// One field that is both the source and the backtrace: `provide` forwards to it alone.
#[derive(Error, Debug)]
#[error("inner failed")]
pub struct Forward {
    #[from]
    #[backtrace]
    source: InnerError,
}
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::marrowkit::__private21::Error for Forward {
// CHECK:     #[allow(deprecated)]
// CHECK:     fn source(&self) -> ::core::option::Option< &(dyn ::marrowkit::__private21::Error + 'static)> {
// CHECK:         use ::marrowkit::__private21::AsDynError as _;
// CHECK:         ::core::option::Option::Some(::marrowkit::__private21::from_source(&self.source).marrowkit_source().as_dyn_error())
// CHECK:     }
// CHECK:     #[allow(deprecated)]
// CHECK:     fn provide<'_request>(&'_request self, request: &mut ::core::error::Request<'_request>) {
// CHECK:         use ::marrowkit::__private21::MarrowkitProvide as _;
// CHECK:         ::marrowkit::__private21::provided_source(&self.source).marrowkit_source().marrowkit_provide(request);
// CHECK:     }
// CHECK: }
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::core::fmt::Display for Forward {
// CHECK:     #[allow(clippy::used_underscore_binding)]
// CHECK:     fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
// CHECK:         #[allow(unused_variables, deprecated)]
// CHECK:         let Self { source } = self;
// CHECK:         __formatter.write_str("inner failed")
// CHECK:     }
// CHECK: }
// CHECK: #[allow(deprecated, unused_qualifications,)]
// CHECK: #[automatically_derived]
// CHECK: impl ::core::convert::From<InnerError> for Forward {
// CHECK:     #[allow(clippy::redundant_field_names)]
// CHECK:     fn from(source: InnerError) -> Self {
// CHECK:         Forward { source: source, }
// CHECK:     }
// CHECK: }
