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
const LAYERS: &[&str] = &["base", "token", "lex", "syntax", "quote", "derive"];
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

    // The core throws only in base/defect.cpp; the tool's own code throws
    // and catches the standard library's exceptions.
    let passing = UnitKind { heat: Heat::Hot, exceptions: Exceptions::PassThrough };
    let handling = UnitKind { heat: Heat::Hot, exceptions: Exceptions::Used };
    let mut core = Sources::default();
    for layer in LAYERS {
        let skip: &[&str] = if *layer == "base" { &["defect.cpp"] } else { &[] };
        core.add_dir(
            &core_dir.join(layer),
            &format!("{layer}/"),
            library::core_weight(layer, Heat::Hot),
            passing,
            skip,
        )?;
    }
    core.add_file(&core_dir.join("base"), "base/", "defect.cpp", library::core_weight("base", Heat::Hot), handling)?;
    let mut units = core.write_units(out_dir, "core", jobs.min(library::MAX_UNITS), "marrowkit-expand")?;

    let mut own = Sources::default();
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
