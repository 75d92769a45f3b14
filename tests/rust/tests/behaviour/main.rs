// Behaviour tests: real derives, compiled by rustc, checked at run time.
// One binary for all of them; each file is a module listed here. Warnings
// are errors: generated code must not make users see any.
#![deny(warnings)]

mod smoke;
