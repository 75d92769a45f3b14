use super::takes_feature_gates;

#[test]
fn only_compilers_that_print_unstable_cfgs_take_feature_gates() {
    // What cargo sets from a stable compiler's cfgs, then a nightly's.
    let stable: &[&str] = &["CARGO_CFG_DEBUG_ASSERTIONS", "CARGO_CFG_PANIC", "CARGO_CFG_TARGET_HAS_ATOMIC"];
    let nightly: &[&str] = &["CARGO_CFG_PANIC", "CARGO_CFG_FMT_DEBUG", "CARGO_CFG_RELOCATION_MODEL"];
    let release_nightly: &[&str] = &["CARGO_CFG_PANIC", "CARGO_CFG_TARGET_THREAD_LOCAL"];
    let told: &[&str] = &["CARGO_CFG_PANIC", "RUSTC_BOOTSTRAP"];
    for (vars, expected) in [(stable, false), (nightly, true), (release_nightly, true), (told, true)] {
        assert_eq!(takes_feature_gates(&|name| vars.contains(&name)), expected, "{vars:?}");
    }
}
