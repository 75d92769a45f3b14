// The runtime crate and the derive each ask the compiler whether it offers
// generic member access, in their build scripts. The derive writes `provide`
// only where its probe passes, and that code names what the runtime provides
// only under its own probe's cfg: so wherever the derive's probe passes, the
// runtime's must too. The derive's probe holds every line of the runtime's
// (it adds what the derive itself needs), which makes that so.

fn probe_of<'a>(build_script: &'a str, name: &str) -> Vec<&'a str> {
    let start = build_script
        .find(&format!("const {name}: &str = r#\""))
        .unwrap_or_else(|| panic!("no {name} in the build script"));
    let body = &build_script[start..];
    let body = &body[body.find('\n').expect("the probe spans lines") + 1..];
    let end = body.find("\"#;").expect("the probe ends");
    body[..end].lines().map(str::trim).filter(|line| !line.is_empty()).collect()
}

#[test]
fn the_derives_probe_holds_the_runtimes() {
    let runtime = probe_of(include_str!("../../../marrowkit/build.rs"), "PROBE");
    let derive = probe_of(include_str!("../../../marrowkit-derive/build.rs"), "REQUEST_PROBE");
    for line in &runtime {
        if let Some(features) = line.strip_prefix("#![feature(") {
            for feature in features.trim_end_matches(")]").split(',').map(str::trim) {
                assert!(
                    derive.iter().any(|d| d.starts_with("#![feature(") && d.contains(feature)),
                    "the derive's probe does not enable `{feature}`"
                );
            }
        } else {
            assert!(derive.contains(line), "the derive's probe lacks the runtime's line `{line}`");
        }
    }
}
