// The behaviour fixtures through macros in an edition-2021 crate; the
// `behaviour` test of the parent crate has them as written.
#![cfg(test)]
#![deny(warnings)]

include!("../through_macros.rs");
