//! `#[derive(marrowkit::Error)]` for error types: `Display` from
//! `#[error("...")]` format strings, `source()` from `#[source]` and
//! `#[from]` fields, `From` conversions, and transparent forwarding.
//!
//! ```
//! #[derive(Debug, marrowkit::Error)]
//! pub enum ConfigError {
//!     #[error("missing key `{0}`")]
//!     Missing(String),
//!     #[error("cannot parse line {line}")]
//!     Parse { line: usize },
//! }
//!
//! let error = ConfigError::Missing("name".into());
//! assert_eq!(error.to_string(), "missing key `name`");
//! ```
//!
//! Without the default `std` feature the crate is `no_std`: it then offers
//! no `Backtrace` and displays `Path` fields only through their own `Display`.

#![no_std]
#![cfg_attr(error_generic_member_access, feature(error_generic_member_access))]

#[cfg(feature = "std")]
extern crate std;

mod as_dyn_error;
mod display;
#[cfg(error_generic_member_access)]
mod provide;
mod var;

pub use marrowkit_derive::Error;

// The items that generated code names as `::marrowkit::__private21::…`; not
// for use by hand.
#[doc(hidden)]
pub mod __private21 {
    pub use crate::as_dyn_error::AsDynError;
    pub use crate::display::AsDisplay;
    #[cfg(error_generic_member_access)]
    pub use crate::provide::MarrowkitProvide;
    pub use crate::var::Var;
    pub use core::error::Error;
    #[cfg(feature = "std")]
    pub use std::backtrace::Backtrace;
}
