use super::*;

use crate::tool::{Exceptions, Heat};

// The units written for `files` (name, cost, kind) cut into `count`
// shares, as the names each includes.
fn cut(files: &[(&str, u64, UnitKind)], count: usize) -> Vec<(Vec<String>, UnitKind)> {
    let dir = std::env::temp_dir().join(format!("marrowkit-units-{}-{count}", std::process::id()));
    fs::create_dir_all(&dir).expect("a scratch folder");
    let sources = Sources { files: files.iter().map(|&(name, cost, kind)| (name.to_string(), cost, kind)).collect() };
    let units = sources.write_units(&dir, "unit", count, "a test").expect("units written");
    let names = units
        .into_iter()
        .map(|(unit, _, kind)| {
            let text = fs::read_to_string(dir.join(unit)).expect("a unit");
            let names = text.lines().filter_map(|l| l.strip_prefix("#include \"")).map(|l| l.trim_end_matches('"'));
            (names.filter(|name| *name != "base/compiler.h").map(String::from).collect(), kind)
        })
        .collect();
    fs::remove_dir_all(&dir).expect("the scratch folder removed");
    names
}

#[test]
fn units_share_the_cost_and_never_mix_kinds() {
    let cold = UnitKind { heat: Heat::Cold, exceptions: Exceptions::PassThrough };
    let hot = UnitKind { heat: Heat::Hot, exceptions: Exceptions::PassThrough };
    let catching = UnitKind { heat: Heat::Hot, exceptions: Exceptions::Used };
    let files = [("a", 30, cold), ("b", 30, cold), ("c", 20, cold), ("d", 10, hot), ("e", 10, hot)];
    let units = |names: &[&[&str]], kinds: &[UnitKind]| -> Vec<(Vec<String>, UnitKind)> {
        names.iter().zip(kinds).map(|(n, k)| (n.iter().map(|s| s.to_string()).collect(), *k)).collect()
    };
    assert_eq!(cut(&files, 1), units(&[&["a", "b", "c"], &["d", "e"]], &[cold, hot]));
    // The second share is the rest of the cold files and the hot ones.
    assert_eq!(cut(&files, 2), units(&[&["a", "b"], &["c"], &["d", "e"]], &[cold, cold, hot]));
    assert_eq!(cut(&files[..3], 3), units(&[&["a"], &["b"], &["c"]], &[cold, cold, cold]));
    // More shares than files: one file a unit, none empty.
    assert_eq!(cut(&files[3..], 4), units(&[&["d"], &["e"]], &[hot, hot]));
    // Files that handle exceptions never share a unit with those that do
    // not; the units come dearest first.
    let mixed = [("d", 10, hot), ("x", 1, catching), ("e", 10, hot)];
    assert_eq!(cut(&mixed, 1), units(&[&["d"], &["e"], &["x"]], &[hot, hot, catching]));
}
