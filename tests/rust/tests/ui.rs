// Compile-fail cases: each `tests/ui/*.rs` must fail to compile with the
// messages in its `.stderr` file. `TRYBUILD=overwrite` rewrites them.
#[test]
fn ui() {
    let t = trybuild::TestCases::new();
    t.compile_fail("tests/ui/*.rs");
}
