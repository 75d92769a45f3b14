// Compiles the tool's C++ (every `.cpp` of this folder but main.cpp, whose
// `main` is src/main.rs here) and the layers of the core it uses into one
// static library, with marrowkit-derive's compiler driver: the folders
// `core` and `build` are that crate's.

#[path = "build/compile.rs"]
mod compile;
#[path = "build/jobserver.rs"]
mod jobserver;
#[path = "build/library.rs"]
mod library;
#[path = "build/tool.rs"]
mod tool;

use library::Sources;
use std::env;
use std::path::{Path, PathBuf};
use std::process;
use tool::{BuildEnv, Exceptions, Heat, UnitKind};

// The layers of the core the tool uses, in build order: the derive's but
// the bridge (the tool calls the derive directly), and the lexer, which
// reads the user's file.
const LAYERS: &[(&str, Heat)] = &[
    ("base", Heat::Hot),
    ("token", Heat::Hot),
    ("lex", Heat::Hot),
    ("syntax", Heat::Hot),
    ("quote", Heat::Hot),
    ("derive", Heat::Hot),
];
// The tool's own units: few, as its files all parse the standard library's
// headers.
const TOOL_UNITS: usize = 2;

fn main() {
    let tool_dir = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("cargo sets CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    if let Err(message) = build(&tool_dir, &out_dir) {
        eprintln!("\nerror: marrowkit-expand could not build its C++: {message}\n");
        process::exit(1);
    }
}

fn build(tool_dir: &Path, out_dir: &Path) -> Result<(), String> {
    let core_dir = tool_dir.join("core");
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=build");
    println!("cargo:rerun-if-changed=core");
    let jobs = library::jobs();

    let mut core = Sources::default();
    core.add_core_layers(&core_dir, LAYERS)?;
    let mut units = core.write_units(out_dir, "core", jobs.min(library::MAX_UNITS), "marrowkit-expand")?;

    // The tool's own code throws and catches the standard library's
    // exceptions.
    let mut own = Sources::default();
    let handling = UnitKind { heat: Heat::Hot, exceptions: Exceptions::Used };
    own.add_dir(tool_dir, "", 1, handling, &["main.cpp"])?;
    for entry in tool_dir.read_dir().map_err(|e| format!("cannot read {}: {e}", tool_dir.display()))? {
        let name = entry.map_err(|e| format!("cannot read {}: {e}", tool_dir.display()))?.file_name();
        let name = name.to_string_lossy();
        if name.ends_with(".cpp") || name.ends_with(".h") {
            println!("cargo:rerun-if-changed={name}");
        }
    }
    units.extend(own.write_units(out_dir, "tool", jobs.min(TOOL_UNITS), "marrowkit-expand")?);

    let env = BuildEnv::from_cargo();
    library::build_static_library(&env, "marrowkit_expand", &[&core_dir, tool_dir], &units, out_dir, jobs)
}
