// Behaviour tests: real derives, compiled by rustc, checked at run time.
// One binary for all of them; each file is a module listed here. Warnings
// are errors: generated code must not make users see any.
#![deny(warnings)]
// No feature gate here: on nightly the derive implements `provide` for the
// backtrace fields below, and that must build in a crate that never opted in.

mod enums;
mod format;
mod fragments;
mod generics;
mod large_inputs;
mod smoke;
mod structs;
