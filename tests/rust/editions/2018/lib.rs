// The behaviour fixtures in an edition-2018 crate.
#![cfg(test)]
#![deny(warnings)]

include!("../fixtures.rs");
