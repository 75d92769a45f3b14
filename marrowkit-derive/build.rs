// Compiles the C++ core into a static library with the system's C++ compiler,
// as a few unity translation units built in parallel, and finds out what the
// Rust compiler offers (generic member access, span joins) for the shim.
// Choosing the compiler and its flags, the jobserver client, and running the
// compilers and the archiver live in build/.

#[path = "build/compile.rs"]
mod compile;
#[path = "build/jobserver.rs"]
mod jobserver;
#[path = "build/tool.rs"]
mod tool;

use std::env;
use std::ffi::OsString;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{self, Command, Stdio};
use std::thread;
use tool::{Archiver, BuildEnv, Compiler};

// The layers the derive needs, in build order; `lex` serves only tests and tools.
const LAYERS: &[&str] = &["base", "token", "syntax", "quote", "derive", "bridge"];
// Every translation unit parses the same standard headers again (most of a
// unit's cost), so the core is cut into no more units than can run at once,
// and never into more than this.
const MAX_UNITS: usize = 4;

// The derive's `provide` also needs the shim to vouch for its unstable tokens.
const REQUEST_PROBE: &str = r#"
#![feature(error_generic_member_access, allow_internal_unstable)]
#![no_std]
#[allow_internal_unstable(error_generic_member_access)]
macro_rules! vouched { () => {} }
vouched!();
pub struct Probe;
impl core::fmt::Debug for Probe {
    fn fmt(&self, _: &mut core::fmt::Formatter<'_>) -> core::fmt::Result { Ok(()) }
}
impl core::fmt::Display for Probe {
    fn fmt(&self, _: &mut core::fmt::Formatter<'_>) -> core::fmt::Result { Ok(()) }
}
impl core::error::Error for Probe {
    fn provide<'a>(&'a self, request: &mut core::error::Request<'a>) {
        request.provide_ref::<Probe>(self);
    }
}
"#;

const JOIN_PROBE: &str = r#"
#![feature(proc_macro_span)]
extern crate proc_macro;
#[allow(dead_code)]
fn join(a: proc_macro::Span, b: proc_macro::Span) -> Option<proc_macro::Span> {
    a.join(b)
}
"#;

fn main() {
    let manifest_dir = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("cargo sets CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    let core_dir = manifest_dir.join("core");

    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=build");
    println!("cargo:rerun-if-changed=core");
    println!("cargo:rerun-if-env-changed=RUSTC_BOOTSTRAP");

    // The probes are short rustc runs; they overlap with the C++ build.
    let probes = {
        let out_dir = out_dir.clone();
        thread::spawn(move || {
            (
                rustc_accepts(&out_dir, "request", "lib", REQUEST_PROBE),
                rustc_accepts(&out_dir, "join", "proc-macro", JOIN_PROBE),
            )
        })
    };
    let built = build_core(&core_dir, &out_dir);
    let (request, join) = probes.join().unwrap_or((false, false));

    println!("cargo:rustc-check-cfg=cfg(error_generic_member_access)");
    println!("cargo:rustc-check-cfg=cfg(marrowkit_span_join)");
    if request {
        println!("cargo:rustc-cfg=error_generic_member_access");
    }
    if join {
        println!("cargo:rustc-cfg=marrowkit_span_join");
    }

    if let Err(message) = built {
        eprintln!("\nerror: marrowkit-derive could not build its C++ core: {message}\n");
        process::exit(1);
    }
}

// Whether rustc, with the flags cargo builds this crate with, accepts `code`.
fn rustc_accepts(out_dir: &Path, name: &str, crate_type: &str, code: &str) -> bool {
    let rustc: OsString = env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    let dir = out_dir.join(format!("probe-{name}"));
    let source = dir.join("probe.rs");
    if fs::create_dir_all(&dir).is_err() || fs::write(&source, code).is_err() {
        return false;
    }
    let mut cmd = Command::new(rustc);
    cmd.arg("--edition=2021")
        .arg(format!("--crate-name=marrowkit_probe_{name}"))
        .arg(format!("--crate-type={crate_type}"))
        .arg("--emit=metadata")
        .arg("--cap-lints=allow")
        .arg("--out-dir")
        .arg(&dir);
    // Generated code is compiled for the target; the shim itself for the host.
    if crate_type == "lib" {
        if let Some(target) = env::var_os("TARGET") {
            cmd.arg("--target").arg(target);
        }
    }
    if let Ok(flags) = env::var("CARGO_ENCODED_RUSTFLAGS") {
        cmd.args(flags.split('\x1f').filter(|flag| !flag.is_empty()));
    }
    cmd.arg(&source).stdin(Stdio::null()).stdout(Stdio::null()).stderr(Stdio::null());
    cmd.status().map(|status| status.success()).unwrap_or(false)
}

fn build_core(core_dir: &Path, out_dir: &Path) -> Result<(), String> {
    let env = BuildEnv::from_cargo();
    let jobs = env::var("NUM_JOBS").ok().and_then(|n| n.parse::<usize>().ok()).unwrap_or(1).max(1);
    let units = write_unity_units(core_dir, out_dir, jobs.min(MAX_UNITS))?;
    let compiler = Compiler::from_env(&env);
    let flags = tool::compile_flags(&compiler, &env, core_dir);
    let objects = compile::compile_units(&compiler, &flags, &units, jobs)?;

    let library = out_dir.join(tool::library_file(&env, "marrowkit_core"));
    compile::archive(&Archiver::from_env(&env), &library, &objects)?;
    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=marrowkit_core");
    if let Some(stdlib) = tool::cxx_stdlib(&env, &flags) {
        println!("cargo:rustc-link-lib={stdlib}");
    }
    Ok(())
}

// How much a byte of a layer's source costs to compile, relatively: the
// parsers instantiate a result type for each kind of node, and take about
// twice the time per byte of the other layers.
fn compile_weight(layer: &str) -> u64 {
    if layer == "syntax" {
        2
    } else {
        1
    }
}

// Writes the unity translation units into `out_dir`: the `.cpp` files of all
// layers in build order, cut into `count` runs of similar compile cost.
// Neighbouring files share the most headers and template instances.
fn write_unity_units(core_dir: &Path, out_dir: &Path, count: usize) -> Result<Vec<PathBuf>, String> {
    let mut sources: Vec<(String, u64)> = Vec::new();
    for layer in LAYERS {
        let dir = core_dir.join(layer);
        let mut files: Vec<(String, u64)> = Vec::new();
        let entries = fs::read_dir(&dir).map_err(|e| format!("cannot read {}: {e}", dir.display()))?;
        for entry in entries {
            let entry = entry.map_err(|e| format!("cannot read {}: {e}", dir.display()))?;
            let name = entry.file_name().to_string_lossy().into_owned();
            if name.ends_with(".cpp") {
                let size = entry.metadata().map(|m| m.len()).unwrap_or(0);
                files.push((format!("{layer}/{name}"), size * compile_weight(layer)));
            }
        }
        files.sort();
        sources.extend(files);
    }
    let total: u64 = sources.iter().map(|(_, size)| size).sum();
    let mut units = Vec::new();
    let mut files = sources.into_iter().peekable();
    let mut done: u64 = 0;
    for index in 0..count {
        // Each unit takes files until it reaches its share of the total.
        let goal = total * (index as u64 + 1) / count as u64;
        // A compiler too old for the core stops at the check, with one error.
        let mut text = String::from(
            "// Generated by marrowkit-derive's build script.\n#include \"base/compiler.h\"\n#if MARROWKIT_COMPILER_SUPPORTED\n",
        );
        let mut empty = true;
        while let Some((_, size)) = files.peek() {
            let last = index + 1 == count;
            if !empty && !last && done + size / 2 > goal {
                break;
            }
            let (name, size) = files.next().expect("peeked");
            text.push_str(&format!("#include \"{name}\"\n"));
            done += size;
            empty = false;
        }
        if empty {
            continue;
        }
        text.push_str("#endif\n");
        let unit = out_dir.join(format!("unity_{index}.cpp"));
        // An unchanged unit keeps its timestamp.
        if fs::read_to_string(&unit).ok().as_deref() != Some(text.as_str()) {
            fs::write(&unit, &text).map_err(|e| format!("cannot write {}: {e}", unit.display()))?;
        }
        units.push(unit);
    }
    Ok(units)
}
