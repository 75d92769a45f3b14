// A message naming a field, and a source field marked explicitly.
#[derive(Error, Debug)]
#[error("cannot open {path}")]
pub struct OpenError {
    path: String,
    #[source]
    cause: std::io::Error,
}
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::marrowkit::__private21::Error for OpenError {
// CHECK:     #[allow(deprecated)]
// CHECK:     fn source(&self) -> ::core::option::Option< &(dyn ::marrowkit::__private21::Error + 'static)> {
// CHECK:         use ::marrowkit::__private21::AsDynError as _;
// CHECK:         ::core::option::Option::Some(::marrowkit::__private21::marked_source(&self.cause).marrowkit_source().as_dyn_error())
// CHECK:     }
// CHECK: }
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::core::fmt::Display for OpenError {
// CHECK:     #[allow(clippy::used_underscore_binding)]
// CHECK:     fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
// CHECK:         use ::marrowkit::__private21::AsDisplay as _;
// CHECK:         #[allow(unused_variables, deprecated)]
// CHECK:         let Self { path, cause } = self;
// CHECK:         match (path.as_display(),) {
// CHECK:             (__display_path,) => ::core::write!(__formatter, "cannot open {__display_path}")
// CHECK:         }
// CHECK:     }
// CHECK: }

// A unit struct with a plain message and no source.
#[derive(Error, Debug)]
#[error("timed out")]
pub struct Timeout;
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::marrowkit::__private21::Error for Timeout {}
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::core::fmt::Display for Timeout {
// CHECK:     #[allow(clippy::used_underscore_binding)]
// CHECK:     fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
// CHECK:         #[allow(unused_variables, deprecated)]
// CHECK:         let Self {} = self;
// CHECK:         __formatter.write_str("timed out")
// CHECK:     }
// CHECK: }

// A tuple struct whose field named by position is the source by its `#[source]` mark.
#[derive(Error, Debug)]
#[error("code {0:#x}")]
pub struct Coded(u32, #[source] Option<std::io::Error>);
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::marrowkit::__private21::Error for Coded {
// CHECK:     #[allow(deprecated)]
// CHECK:     fn source(&self) -> ::core::option::Option< &(dyn ::marrowkit::__private21::Error + 'static)> {
// CHECK:         use ::marrowkit::__private21::AsDynError as _;
// CHECK:         ::core::option::Option::Some(::marrowkit::__private21::marked_source_ref(self.1.as_ref()?).marrowkit_source().as_dyn_error())
// CHECK:     }
// CHECK: }
// CHECK: #[allow(unused_qualifications)]
// CHECK: #[automatically_derived]
// CHECK: impl ::core::fmt::Display for Coded {
// CHECK:     #[allow(clippy::used_underscore_binding)]
// CHECK:     fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
// CHECK:         #[allow(unused_variables, deprecated)]
// CHECK:         let Self(_0, _1) = self;
// CHECK:         match (_0,) {
// CHECK:             (__field0,) => ::core::write!(__formatter, "code {__field0:#x}")
// CHECK:         }
// CHECK:     }
// CHECK: }
