// The behaviour fixtures in an edition-2024 crate.
#![cfg(test)]
#![deny(warnings)]

include!("../fixtures.rs");
