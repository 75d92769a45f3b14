// The behaviour fixtures again, their declarations handed to the derive by
// `macro_rules!` (the files are written by the test crate's build script).

mod caller_derive {
    include!(concat!(env!("OUT_DIR"), "/caller_derive.rs"));
}

mod macro_derive {
    include!(concat!(env!("OUT_DIR"), "/macro_derive.rs"));
}
