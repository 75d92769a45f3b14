// Behaviour tests: real derives, compiled by rustc, checked at run time.
// One binary for all of them; each file is a module listed here. Warnings
// are errors: generated code must not make users see any.
#![deny(warnings)]
// On nightly the derive implements `provide` for backtrace fields, which
// the crate implementing it must opt into.
#![cfg_attr(feature = "nightly", feature(error_generic_member_access))]

mod enums;
mod format;
mod generics;
mod smoke;
mod structs;
