#![doc = include_str!("../guide.md")]
#![no_std]

#[cfg(feature = "std")]
extern crate std;

mod as_dyn_error;
mod display;
mod provide;
mod source;
mod var;

/// Derives the error trait, `Display` and `From` for a struct or an enum.
///
/// ```
/// #[derive(Debug, marrowkit::Error)]
/// pub enum ParseError {
///     #[error("line {line}: expected {expected}")]
///     Syntax { line: usize, expected: &'static str },
///     #[error("not a number")]
///     Number(#[from] std::num::ParseIntError),
/// }
///
/// let error = ParseError::Syntax { line: 2, expected: "`=`" };
/// assert_eq!(error.to_string(), "line 2: expected `=`");
/// ```
///
/// The attributes it reads, explained in the [crate documentation](crate):
///
/// | attribute | on | effect |
/// |---|---|---|
/// | `#[error("format", args...)]` | struct, variant, enum | the `Display` message; [`{field}`, `{0}`, format specs, `.field` arguments](crate#messages) |
/// | `#[error(transparent)]` | struct or variant with one field | [`Display` and `source()` forward to the field](crate#forwarding-to-one-field) |
/// | `#[error(fmt = path)]` | variant, enum | [`Display` calls `path(fields..., formatter)`](crate#display-functions) |
/// | `#[source]` | field | [the field is the source](crate#sources); a field named `source` is one without it |
/// | `#[from]` | field | [the field is the source, and `From` is implemented](crate#conversions) |
/// | `#[backtrace]` | field | [the field is the backtrace](crate#backtraces); a `Backtrace` field is one without it |
///
/// The derive reports misplaced and conflicting attributes as compile
/// errors; the [crate documentation](crate#mistakes-the-derive-reports)
/// lists them.
pub use marrowkit_derive::Error;

// The items that generated code names as `::marrowkit::__private21::…`; not
// for use by hand.
#[doc(hidden)]
pub mod __private21 {
    pub use crate::as_dyn_error::AsDynError;
    pub use crate::display::AsDisplay;
    pub use crate::source::{
        from_source, from_source_ref, marked_source, marked_source_ref, named_source, named_source_ref,
        transparent_display, transparent_source, transparent_source_ref,
    };
    pub use crate::var::Var;
    // Where the compiler offers generic member access.
    marrowkit_derive::__with_generic_member_access! {
        pub use crate::provide::MarrowkitProvide;
        pub use crate::source::{provided_source, provided_source_ref};
    }
    pub use core::error::Error;
    #[cfg(feature = "std")]
    pub use std::backtrace::Backtrace;
}

// The examples of the crate's README, which the registry shows, run as doc
// tests too.
#[cfg(doctest)]
#[doc = include_str!("../README.md")]
struct ReadmeDoctests;
